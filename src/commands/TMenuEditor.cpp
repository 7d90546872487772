/*
 * A dialog that edits the user's menus: a list of the root's submenus, lists of the built-in
 * actions and user commands available, and a tree showing the submenu picked in the list. The tree
 * is a working copy: LoadTree fills it from the submenu FEditing points at, and the model changes
 * only in WriteBack, run before switching menus, before adding a menu and when the dialog closes.
 * Tree items carry their kind plus either a TFileExec pointer or an action index, so those
 * commands must still be in FCommands when written back; DropGoneCommands removes items whose
 * command has left the list. A null FEditing means no submenu is shown and every add is ignored.
 */
#include "commands/TMenuEditor.h"

#include "commands/TMenuEntryList.h"
#include "commands/TMenuItemsTree.h"
#include "commands/TUserMenuBuilder.h"
#include "core/TextUtils.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"
#include "project/TMenuList.h"

#include <QAction>
#include <QBoxLayout>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

constexpr int kKindRole = TMenuItemsTree::kKindRole;
// Item payload: a TFileExec pointer for a command, an index into FActions for an action.
constexpr int kDataRole = Qt::UserRole + 1;

QString Plain(const QString &Caption)
{
    QString text = Caption;
    return text.remove(u'&');
}

// Serialises a list so two states can be compared byte for byte; a list changed before writing is
// marked changed again afterwards, so taking the record leaves a pending change pending.
QByteArray Record(TMenuList &List)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool changed = List.Changed();
    List.WriteToStream(buffer);
    if (changed)
        List.SetChanged(true);
    return bytes;
}

QPushButton *Button(const QString &Text, QWidget *Parent, QBoxLayout *Layout)
{
    auto *b = new QPushButton(Text, Parent);
    Layout->addWidget(b);
    return b;
}

} // namespace

TMenuEditor::TMenuEditor(TMenuList &Root, TExecList &Commands, QList<QAction *> Actions,
                         const TUserMenuBuilder &Builder, QWidget *Parent)
    : QDialog(Parent), FRoot(Root), FCommands(Commands), FActions(std::move(Actions)), FBuilder(Builder)
{
    setWindowTitle(QStringLiteral("Редактор меню"));
    setObjectName(QStringLiteral("MenuEditor"));
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *menusBox = new QGroupBox(QStringLiteral("Существующие меню"), this);
    auto *menusLayout = new QVBoxLayout(menusBox);
    FMenus = new QListWidget(menusBox);
    menusLayout->addWidget(FMenus);
    auto *menuButtons = new QHBoxLayout;
    connect(Button(QStringLiteral("Добавить новое подменю"), menusBox, menuButtons), &QPushButton::clicked, this,
            [this] { AddMenu(); });
    connect(Button(QStringLiteral("Удалить меню"), menusBox, menuButtons), &QPushButton::clicked, this,
            [this] { DeleteMenu(); });
    menusLayout->addLayout(menuButtons);
    left->addWidget(menusBox);

    auto *availableBox = new QGroupBox(QStringLiteral("Доступные команды"), this);
    auto *availableLayout = new QVBoxLayout(availableBox);
    auto *pages = new QTabWidget(availableBox);
    FBuiltIn = new TMenuEntryList(TMenuList::ikAction, pages);
    pages->addTab(FBuiltIn, QStringLiteral("Встроенные"));
    auto *userPage = new QWidget(pages);
    auto *userLayout = new QVBoxLayout(userPage);
    FUser = new TMenuEntryList(TMenuList::ikCommand, userPage);
    userLayout->addWidget(FUser);
    auto *link = new QLabel(QStringLiteral("<a href=\"#\">Команды и приложения</a>"), userPage);
    userLayout->addWidget(link);
    pages->addTab(userPage, QStringLiteral("Пользовательские"));
    availableLayout->addWidget(pages);
    auto *addButton = new QHBoxLayout;
    connect(Button(QStringLiteral("Добавить в меню"), availableBox, addButton), &QPushButton::clicked, this,
            [this, pages] {
                if (pages->currentIndex() == 0)
                    AddAction(FBuiltIn->currentRow());
                else
                    AddCommand(FUser->currentRow());
            });
    availableLayout->addLayout(addButton);
    left->addWidget(availableBox);
    layout->addLayout(left, 1);

    auto *itemsBox = new QGroupBox(QStringLiteral("Элементы меню"), this);
    auto *itemsLayout = new QVBoxLayout(itemsBox);
    FItems = new TMenuItemsTree(itemsBox);
    // Factory for items dropped into the tree from the available lists; while no submenu is edited
    // it makes nothing.
    FItems->SetMakeItem([this](int kind, int row) -> QTreeWidgetItem * {
        if (!FEditing)
            return nullptr;
        return kind == TMenuList::ikAction ? ActionItem(row) : kind == TMenuList::ikCommand ? CommandItem(row) : nullptr;
    });
    itemsLayout->addWidget(FItems);
    auto *itemButtons = new QHBoxLayout;
    connect(Button(QStringLiteral("Добавить новое подменю"), itemsBox, itemButtons), &QPushButton::clicked, this,
            [this] { AddSubmenu(); });
    connect(Button(QStringLiteral("Добавить разделитель"), itemsBox, itemButtons), &QPushButton::clicked, this,
            [this] { AddSeparator(); });
    connect(Button(QStringLiteral("Удалить меню"), itemsBox, itemButtons), &QPushButton::clicked, this,
            [this] { DeleteItem(); });
    itemsLayout->addLayout(itemButtons);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, itemsBox);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    itemsLayout->addWidget(buttons);
    layout->addWidget(itemsBox, 2);

    connect(FBuiltIn, &QListWidget::itemDoubleClicked, this, [this] { AddAction(FBuiltIn->currentRow()); });
    connect(FUser, &QListWidget::itemDoubleClicked, this, [this] { AddCommand(FUser->currentRow()); });
    // The command list dialog may have deleted commands: tree items pointing at them go first,
    // then the available lists are rebuilt.
    connect(link, &QLabel::linkActivated, this, [this] {
        emit CommandListRequested();
        DropGoneCommands();
        FillAvailable();
    });
    // WriteBack still sees the submenu shown before the switch, so its tree is saved before
    // LoadTree reads the new row.
    connect(FMenus, &QListWidget::currentRowChanged, this, [this] {
        WriteBack();
        LoadTree();
    });
    // A list row counts submenus only, e.g. for a root of action, menu A, separator, menu B, row 1
    // is entry 3; the edited text becomes that submenu's title.
    connect(FMenus, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = FMenus->row(item);
        int seen = -1;
        for (int i = 0; i < FRoot.Count(); ++i)
            if (FRoot.Items(i).Submenu && ++seen == row)
                FRoot.Items(i).Submenu->SetTitle(item->text());
    });
    FillAvailable();
    FillMenus();
    resize(860, 560);
}

// Maps the current list row to a submenu the same way; no row, or a row past the last submenu,
// gives null.
TMenuList *TMenuEditor::Edited() const
{
    int seen = -1;
    for (int i = 0; i < FRoot.Count(); ++i)
        if (FRoot.Items(i).Submenu && ++seen == FMenus->currentRow())
            return FRoot.Items(i).Submenu.get();
    return nullptr;
}

void TMenuEditor::FillMenus()
{
    // Signals are blocked so the rebuild fires no currentRowChanged and with it no WriteBack into
    // a list being refilled; LoadTree runs once at the end.
    const QSignalBlocker block(FMenus);
    FMenus->clear();
    for (int i = 0; i < FRoot.Count(); ++i)
        if (const TMenuList *menu = FRoot.Items(i).Submenu.get()) {
            auto *item = new QListWidgetItem(menu->Title(), FMenus);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
    // Selects the first menu, or none (-1) when the root has no submenus.
    FMenus->setCurrentRow(FMenus->count() > 0 ? 0 : -1);
    LoadTree();
}

void TMenuEditor::FillAvailable()
{
    FBuiltIn->clear();
    for (QAction *action : FActions)
        new QListWidgetItem(action->icon(), Plain(action->text()), FBuiltIn);
    FUser->clear();
    for (int i = 0; i < FCommands.Count(); ++i)
        new QListWidgetItem(FBuilder.Icon(*FCommands.Items(i)), FCommands.Items(i)->Title(), FUser);
}

// Finds the first free title: with "Новое меню" and "Новое меню 1" taken, it returns "Новое меню
// 2".
QString TMenuEditor::NewMenuTitle(const TMenuList &Root)
{
    const QString base = QStringLiteral("Новое меню");
    if (Root.IndexOfSubmenu(base) < 0)
        return base;
    for (int n = 1;; ++n)
        if (Root.IndexOfSubmenu(base + u' ' + QString::number(n)) < 0)
            return base + u' ' + QString::number(n);
}

void TMenuEditor::AddMenu()
{
    // The tree is saved first, since FillMenus reloads it from the model and would drop unsaved
    // edits.
    WriteBack();
    TMenuList *menu = FRoot.AddSubmenu(NewMenuTitle(FRoot));
    // Each new menu gets a fresh GUID of its own.
    menu->SetGUID(CreateGUIDString(true));
    FillMenus();
    // Selecting the last row fires currentRowChanged, which saves the first menu's freshly loaded
    // tree and loads the selected one.
    FMenus->setCurrentRow(FMenus->count() - 1);
}

void TMenuEditor::DeleteMenu()
{
    int seen = -1;
    for (int i = 0; i < FRoot.Count(); ++i)
        if (FRoot.Items(i).Submenu && ++seen == FMenus->currentRow()) {
            // Cleared before the submenu is deleted, so nothing reaches that list through FEditing
            // afterwards; the tree's unsaved edits for it go with it.
            FEditing = nullptr;
            FRoot.Delete(i);
            break;
        }
    FillMenus();
}

QTreeWidgetItem *TMenuEditor::NewItem(int Kind, const QString &Text)
{
    auto *item = new QTreeWidgetItem(QStringList{Text});
    item->setData(0, kKindRole, Kind);
    // Every item can be dragged; only submenus accept drops and can be renamed in place.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (Kind == TMenuList::ikSubmenu)
        flags |= Qt::ItemIsEditable | Qt::ItemIsDropEnabled;
    item->setFlags(flags);
    return item;
}

void TMenuEditor::AddTreeItems(QTreeWidgetItem *Parent, const TMenuList &List)
{
    for (int i = 0; i < List.Count(); ++i) {
        const TMenuList::TMenuItem &entry = List.Items(i);
        QTreeWidgetItem *item = nullptr;
        switch (entry.Kind) {
        case TMenuList::ikCommand:
            item = NewItem(entry.Kind, entry.Exec->Title());
            item->setIcon(0, FBuilder.Icon(*entry.Exec));
            // Stored untyped; WriteItems and DropGoneCommands cast it back to TFileExec.
            item->setData(0, kDataRole, QVariant::fromValue(static_cast<void *>(entry.Exec)));
            break;
        case TMenuList::ikAction: {
            QAction *action = FActions.value(entry.ActionIndex);
            // An action index with no action is shown as "?" but keeps its index, so writing back
            // preserves the entry.
            item = NewItem(entry.Kind, action ? Plain(action->text()) : QStringLiteral("?"));
            if (action)
                item->setIcon(0, action->icon());
            item->setData(0, kDataRole, entry.ActionIndex);
            break;
        }
        case TMenuList::ikSubmenu:
            item = NewItem(entry.Kind, entry.Submenu->Title());
            AddTreeItems(item, *entry.Submenu);
            break;
        case TMenuList::ikSeparator:
            item = NewItem(entry.Kind, QStringLiteral("────────"));
            break;
        }
        // A null Parent means the top level of the tree.
        if (Parent)
            Parent->addChild(item);
        else
            FItems->addTopLevelItem(item);
    }
}

void TMenuEditor::LoadTree()
{
    FItems->clear();
    // FEditing always follows the current row of the menu list.
    FEditing = Edited();
    if (FEditing)
        AddTreeItems(nullptr, *FEditing);
    FItems->expandAll();
}

void TMenuEditor::Place(QTreeWidgetItem *Item)
{
    // Where the item lands relative to the current item is left to TMenuItemsTree; a null item
    // from an out-of-range row adds nothing.
    if (Item)
        FItems->PlaceAt(Item, FItems->currentItem());
}

QTreeWidgetItem *TMenuEditor::CommandItem(int Index) const
{
    if (Index < 0 || Index >= FCommands.Count())
        return nullptr;
    TFileExec *exec = FCommands.Items(Index);
    QTreeWidgetItem *item = NewItem(TMenuList::ikCommand, exec->Title());
    item->setIcon(0, FBuilder.Icon(*exec));
    item->setData(0, kDataRole, QVariant::fromValue(static_cast<void *>(exec)));
    return item;
}

QTreeWidgetItem *TMenuEditor::ActionItem(int Index) const
{
    if (Index < 0 || Index >= FActions.size())
        return nullptr;
    QTreeWidgetItem *item = NewItem(TMenuList::ikAction, Plain(FActions[Index]->text()));
    item->setIcon(0, FActions[Index]->icon());
    item->setData(0, kDataRole, Index);
    return item;
}

void TMenuEditor::AddCommand(int Index)
{
    if (FEditing)
        Place(CommandItem(Index));
}

void TMenuEditor::AddAction(int Index)
{
    if (FEditing)
        Place(ActionItem(Index));
}

void TMenuEditor::AddSubmenu()
{
    if (!FEditing)
        return;
    QTreeWidgetItem *item = NewItem(TMenuList::ikSubmenu, QStringLiteral("Подменю"));
    // A new submenu goes beside the current item within that item's parent, or at the top level,
    // never inside the current item; it then becomes current for renaming or adding.
    QTreeWidgetItem *at = FItems->currentItem();
    if (at && at->parent())
        at->parent()->addChild(item);
    else
        FItems->addTopLevelItem(item);
    FItems->setCurrentItem(item);
}

void TMenuEditor::AddSeparator()
{
    if (FEditing)
        Place(NewItem(TMenuList::ikSeparator, QStringLiteral("────────")));
}

void TMenuEditor::DeleteItem()
{
    // Deleting a tree item also removes its children; the model changes only at the next
    // WriteBack.
    delete FItems->currentItem();
}

void TMenuEditor::WriteItems(QTreeWidgetItem *Parent, TMenuList &List)
{
    const int count = Parent ? Parent->childCount() : FItems->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *item = Parent ? Parent->child(i) : FItems->topLevelItem(i);
        // Separators, and any kind not listed, are written back as separators.
        switch (item->data(0, kKindRole).toInt()) {
        case TMenuList::ikCommand:
            List.AddCommand(static_cast<TFileExec *>(item->data(0, kDataRole).value<void *>()));
            break;
        case TMenuList::ikAction:
            List.AddAction(item->data(0, kDataRole).toInt());
            break;
        case TMenuList::ikSubmenu:
            // The submenu's title comes from the item text, which the user can edit in place.
            WriteItems(item, *List.AddSubmenu(item->text(0)));
            break;
        default:
            List.AddSeparator();
            break;
        }
    }
}

void TMenuEditor::WriteBack()
{
    if (!FEditing)
        return;
    // Only a real change marks the project changed.
    const bool wasChanged = FRoot.Changed() || FEditing->Changed();
    const QByteArray before = Record(*FEditing);
    FEditing->Clear();
    WriteItems(nullptr, *FEditing);
    // When nothing was changed before and the rebuilt bytes match the old ones, both flags are
    // reset, so opening and closing the editor leaves the project marked unchanged.
    if (!wasChanged && Record(*FEditing) == before) {
        FEditing->MarkUnchanged();
        FRoot.SetChanged(false);
    }
}

// A command deleted meanwhile (in the command list dialog) leaves the tree too.
void TMenuEditor::DropGoneCommands()
{
    // Items are collected first and deleted after the walk, so the iterator never steps over a
    // deleted item.
    QList<QTreeWidgetItem *> gone;
    for (QTreeWidgetItemIterator it(FItems); *it; ++it)
        if ((*it)->data(0, kKindRole).toInt() == TMenuList::ikCommand &&
            FCommands.IndexOf(static_cast<TFileExec *>((*it)->data(0, kDataRole).value<void *>())) < 0)
            gone << *it;
    qDeleteAll(gone);
}

void TMenuEditor::done(int Result)
{
    // Both the Close button (wired to accept) and Esc (reject) pass through done, so the shown
    // tree is saved however the dialog ends.
    WriteBack();
    QDialog::done(Result);
}
