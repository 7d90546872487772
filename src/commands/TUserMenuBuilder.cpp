/*
 * Turns menu lists into Qt menu items and toolbar buttons. AddItems walks a list and recurses into
 * submenus. Each command item and separator is a new action parented to the target, and each
 * command item carries its command's address in a dynamic property. That property lets CommandOf
 * read the command back, and lets Clear and ReleaseStale tell this builder's actions from the
 * window's own, which are only added. Build empties the target first, while FillMenu deletes only
 * what is no longer shown.
 */
#include "commands/TUserMenuBuilder.h"

#include "project/TFileExec.h"
#include "project/TMenuList.h"

#include <QAction>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>

namespace {

const char kCommandProperty[] = "KorvaneUserCommand";

// Items and submenus this builder made are children of the target: they go with it.
void Clear(QWidget &Target)
{
    if (auto *menu = qobject_cast<QMenu *>(&Target))
        menu->clear();
    else if (auto *bar = qobject_cast<QToolBar *>(&Target))
        bar->clear();
    // Clearing only detaches actions; deleting the submenus made here also deletes the items
    // inside them.
    qDeleteAll(Target.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly));
    for (QAction *action : Target.findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
        if (!action->property(kCommandProperty).isNull() || action->isSeparator())
            delete action;
}

// Items and submenus an earlier build left behind after the caller cleared the menu.
void ReleaseStale(QWidget &Target)
{
    // A snapshot of what the target shows now: built children missing from it were cleared by the
    // caller and are deleted, while shown ones are kept.
    const QList<QAction *> shown = Target.actions();
    for (QMenu *sub : Target.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        if (!shown.contains(sub->menuAction()))
            delete sub;
    for (QAction *action : Target.findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
        if (!shown.contains(action) && (!action->property(kCommandProperty).isNull() || action->isSeparator()))
            delete action;
}

} // namespace

TUserMenuBuilder::TUserMenuBuilder(Hooks AHooks) : FHooks(std::move(AHooks)) {}

QString TUserMenuBuilder::Hint(const TFileExec &Exec)
{
    if (Exec.IsAction())
        return Exec.Description().isEmpty() ? Exec.Title() : Exec.Description();
    // Example: title "Ping" with description "Checks the host" gives "Ping\nChecks the host" for a
    // command, but only "Checks the host" for a built-in action.
    return Exec.Description().isEmpty() ? Exec.Title() : Exec.Title() + u'\n' + Exec.Description();
}

QIcon TUserMenuBuilder::Icon(const TFileExec &Exec) const
{
    bool isIndex = false;
    // An icon file that reads as a whole number, such as "3", is an index into the tool images;
    // anything else is a file whose system icon is used, and a missing file gives no icon.
    const int index = Exec.IconFile().toInt(&isIndex);
    if (isIndex)
        return FHooks.ToolImage ? FHooks.ToolImage(index) : QIcon();
    if (Exec.IconFile().isEmpty() || !QFileInfo::exists(Exec.IconFile()))
        return QIcon();
    static const QFileIconProvider provider;
    return provider.icon(QFileInfo(Exec.IconFile()));
}

const TFileExec *TUserMenuBuilder::CommandOf(const QAction *Item)
{
    // Reverses the cast stored when the item was built; an action without the property reads as 0,
    // so the result is null.
    return Item ? reinterpret_cast<const TFileExec *>(Item->property(kCommandProperty).value<quintptr>()) : nullptr;
}

void TUserMenuBuilder::Build(QWidget &Target, const TMenuList &List) const
{
    Clear(Target);
    AddItems(Target, List);
}

bool TUserMenuBuilder::FillMenu(QWidget &Menu, const TMenuList &Root, const QString &Name) const
{
    ReleaseStale(Menu);
    for (int i = 0; i < Root.Count(); ++i) {
        // Only direct submenus of the root are searched, and the first match wins.
        const TMenuList *menu = Root.Items(i).Submenu.get();
        // An empty name matches only a menu without a title.
        if (menu && menu->Title().compare(Name, Qt::CaseInsensitive) == 0) {
            AddItems(Menu, *menu);
            return true;
        }
    }
    return false;
}

void TUserMenuBuilder::AddItems(QWidget &Target, const TMenuList &List) const
{
    for (int i = 0; i < List.Count(); ++i) {
        const TMenuList::TMenuItem &item = List.Items(i);
        switch (item.Kind) {
        case TMenuList::ikCommand: {
            const TFileExec *exec = item.Exec;
            if (!exec || exec->Command().trimmed().isEmpty())
                break;
            auto *action = new QAction(Icon(*exec), exec->Title(), &Target);
            action->setToolTip(Hint(*exec));
            action->setStatusTip(Hint(*exec));
            action->setShortcut(QKeySequence::fromString(exec->HotKey(), QKeySequence::PortableText));
            // The widget-only context keeps Qt from firing the shortcut window-wide, while the
            // shortcut is still shown on the item.
            action->setShortcutContext(Qt::WidgetShortcut);
            action->setProperty(kCommandProperty, QVariant::fromValue(reinterpret_cast<quintptr>(exec)));
            // The hook is copied into the slot, so the connection does not refer back to this
            // builder.
            const auto run = FHooks.Run;
            QObject::connect(action, &QAction::triggered, action, [run, exec] {
                if (run)
                    run(exec);
            });
            Target.addAction(action);
            break;
        }
        case TMenuList::ikSubmenu: {
            // Parented to the target, so deleting the target or its submenus also takes this
            // submenu and its items.
            auto *sub = new QMenu(item.Submenu->Title(), &Target);
            AddItems(*sub, *item.Submenu);
            Target.addAction(sub->menuAction());
            break;
        }
        case TMenuList::ikAction:
            // The window's action is shared, not parented here; an index that gives null is left
            // out.
            if (QAction *action = FHooks.ActionAt ? FHooks.ActionAt(item.ActionIndex) : nullptr)
                Target.addAction(action);
            break;
        case TMenuList::ikSeparator: {
            auto *separator = new QAction(&Target);
            separator->setSeparator(true);
            Target.addAction(separator);
            break;
        }
        }
    }
}
