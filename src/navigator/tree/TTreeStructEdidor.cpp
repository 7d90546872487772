/*
 * Builds a three-pane dialog over a TTreeStructEditModel: the list of structures, the offered
 * fields with a filter box, and the active structure's details with its level chain and its
 * caption, hint and image editors. User actions change the model and then refill the affected
 * widget from it, so the widgets show the model's state rather than keeping their own. FFilling
 * marks those refills so that signals the refill raises are not taken as user edits. Details are
 * written back into the active structure before the selection, order or set of structures changes,
 * and once more in ApplyTo before the model replaces the target list.
 */
#include "TTreeStructEdidor.h"

#include "TTreeStructViews.h"
#include "TreeStructFields.h"

#include "project/TTreeStructList.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Item data role holding a field's internal name, while the item text shows its caption;
// TTreeStructViews reads the same role value.
constexpr int kNameRole = Qt::UserRole + 1;
// Image preselected in the combo when the offered list is long enough; ShowDetails replaces it
// whenever a structure is active.
constexpr int kDefaultImage = 60;
// Count of plain numbered entries offered when no images are given.
constexpr int kNumberedImages = 150;
} // namespace

TTreeStructEdidor::TTreeStructEdidor(const TTreeStructList &Source, QList<TTreeStructEditModel::TField> Fields,
                                     const QList<QIcon> &Images, QWidget *Parent)
    : QDialog(Parent), FModel(Source, std::move(Fields)), FImages(Images)
{
    setWindowTitle(QStringLiteral("Набор страниц дерева"));
    resize(820, 520);
    auto *top = new QHBoxLayout;
    top->addWidget(BuildStructures(), 2);
    top->addWidget(BuildFields(), 2);
    top->addWidget(BuildDetails(Images), 3);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);
    // FillStructList selects the model's active row under FFilling, so no StructRowChanged fires;
    // ShowDetails then loads that structure's details and chain.
    FillStructList();
    FillFields();
    ShowDetails();
}

QWidget *TTreeStructEdidor::BuildStructures()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QHBoxLayout;
    auto *add = new QToolButton(box);
    add->setText(QStringLiteral("+"));
    add->setToolTip(QStringLiteral("Добавить"));
    auto *del = new QToolButton(box);
    del->setText(QStringLiteral("−"));
    del->setToolTip(QStringLiteral("Удалить"));
    tools->addWidget(add);
    tools->addWidget(del);
    tools->addStretch(1);
    FStructList = new QListWidget(box);
    FStructList->setDragDropMode(QAbstractItemView::InternalMove);
    layout->addLayout(tools);
    layout->addWidget(FStructList, 1);
    connect(add, &QToolButton::clicked, this, [this] {
        // Pending detail edits are stored in the current structure before the new one becomes
        // active.
        WriteBackDetails();
        FModel.AddStructure();
        FillStructList();
        ShowDetails();
    });
    connect(del, &QToolButton::clicked, this, [this] {
        // The current row is deleted without a write-back; if it was active the selection is
        // dropped and the details pane is shown empty and disabled. With no current row nothing is
        // deleted.
        FModel.DeleteStructure(FStructList->currentRow());
        FillStructList();
        ShowDetails();
    });
    connect(FStructList, &QListWidget::currentRowChanged, this, &TTreeStructEdidor::StructRowChanged);
    // Ticking a row sets the structure's visibility; refills also set check states, which FFilling
    // filters out.
    connect(FStructList, &QListWidget::itemChanged, this, [this](QListWidgetItem *Item) {
        if (!FFilling)
            FModel.SetVisible(FStructList->row(Item), Item->checkState() == Qt::Checked);
    });
    // When the list reorders a row, the model is moved to match and the list rebuilt from it. To
    // is the row the item was placed before, hence Above is true; a To past the last row becomes
    // -1, the end. Example: three rows, From 0, To 3: -1 is passed and the structure is appended.
    connect(FStructList->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int From, int, const QModelIndex &, int To) {
                if (FFilling)
                    return;
                WriteBackDetails();
                FModel.MoveStructure(From, To < FModel.Count() ? To : -1, true);
                FillStructList();
            });
    return box;
}

QWidget *TTreeStructEdidor::BuildFields()
{
    auto *group = new QGroupBox(QStringLiteral("Доступные элементы"), this);
    auto *layout = new QVBoxLayout(group);
    FFullFieldList = new TFieldListView(group);
    // Key presses on this view and on the chain view go through eventFilter for the Space and
    // Delete shortcuts.
    FFullFieldList->installEventFilter(this);
    FFieldFilter = new QLineEdit(group);
    FFieldFilter->setClearButtonEnabled(true);
    layout->addWidget(FFullFieldList, 1);
    layout->addWidget(FFieldFilter);
    connect(FFieldFilter, &QLineEdit::textChanged, this, &TTreeStructEdidor::FillFields);
    connect(FFullFieldList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *Item) {
        // Appends the field's name, not its caption, as the innermost level of the active
        // structure.
        FModel.AppendLevel(Item->data(kNameRole).toString());
        FillChain();
    });
    connect(FFullFieldList, &TFieldListView::LevelDropped, this, [this](int Level) {
        // A level dragged from the chain onto the field list removes that level.
        FModel.RemoveLevel(Level);
        FillChain();
    });
    connect(FFullFieldList, &TFieldListView::FieldMoved, this, [this](int From, int To) {
        if (!FFieldFilter->text().isEmpty())
            return; // rows of a filtered list are not the list's own positions
        FModel.MoveField(From, To);
        FillFields();
    });
    return group;
}

QWidget *TTreeStructEdidor::BuildDetails(const QList<QIcon> &Images)
{
    FDetails = new QGroupBox(QStringLiteral("Структура"), this);
    auto *layout = new QVBoxLayout(FDetails);
    FTreeStruct = new TLevelChainView(FDetails);
    FTreeStruct->installEventFilter(this);
    layout->addWidget(FTreeStruct, 1);
    auto *form = new QFormLayout;
    FImage = new QComboBox(FDetails);
    // No images gives 150 numbered entries without icons, otherwise one entry per image. Example:
    // 40 images give entries 0 to 39 and no preselection, since 60 is out of range.
    const int images = Images.isEmpty() ? kNumberedImages : int(Images.size());
    for (int i = 0; i < images; ++i)
        FImage->addItem(i < Images.size() ? Images.at(i) : QIcon(), QString::number(i));
    FImage->setCurrentIndex(kDefaultImage < images ? kDefaultImage : -1);
    FCaption = new QLineEdit(FDetails);
    FHint = new QLineEdit(FDetails);
    form->addRow(QStringLiteral("Иконка"), FImage);
    form->addRow(QStringLiteral("Название"), FCaption);
    form->addRow(QStringLiteral("Коментарий"), FHint);
    layout->addLayout(form);
    // Caption edits go straight into the active structure and its row's text, so the list need not
    // be refilled while typing.
    connect(FCaption, &QLineEdit::textEdited, this, [this](const QString &Text) {
        if (TTreeStructData *a = FModel.Active()) {
            a->SetCaption(Text);
            if (QListWidgetItem *item = FStructList->item(FModel.ActiveIndex()))
                item->setText(Text);
        }
    });
    connect(FHint, &QLineEdit::textEdited, this, [this](const QString &Text) {
        if (TTreeStructData *a = FModel.Active())
            a->SetHint(Text);
    });
    // activated fires only on the user's choice, not on setCurrentIndex in ShowDetails; the refill
    // shows the row's new icon.
    connect(FImage, &QComboBox::activated, this, [this](int Index) {
        if (TTreeStructData *a = FModel.Active()) {
            a->SetImageIndex(Index);
            FillStructList();
        }
    });
    connect(FTreeStruct, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *Item) {
        // Position is the item's depth, which equals its index in the chain because the chain is
        // drawn as one nested path.
        FModel.RemoveLevel(TLevelChainView::Position(Item));
        FillChain();
    });
    connect(FTreeStruct, &TLevelChainView::FieldDropped, this, [this](const QString &Field, int Position) {
        FModel.InsertLevel(Position, Field);
        FillChain();
    });
    connect(FTreeStruct, &TLevelChainView::LevelDropped, this, [this](int From, int Position) {
        FModel.MoveLevel(From, Position);
        FillChain();
    });
    return FDetails;
}

bool TTreeStructEdidor::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only key presses are handled: Space on the field list appends its current field, Delete on
    // the chain removes its current level; both consume the key, everything else goes to the base
    // filter.
    if (Event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(Watched, Event);
    const int key = static_cast<QKeyEvent *>(Event)->key();
    if (Watched == FFullFieldList && key == Qt::Key_Space && FFullFieldList->currentItem()) {
        FModel.AppendLevel(FFullFieldList->currentItem()->data(kNameRole).toString());
        FillChain();
        return true;
    }
    if (Watched == FTreeStruct && key == Qt::Key_Delete && FTreeStruct->currentItem()) {
        FModel.RemoveLevel(TLevelChainView::Position(FTreeStruct->currentItem()));
        FillChain();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TTreeStructEdidor::FillStructList()
{
    // FFilling stays set through clear, item creation and setCurrentRow, so the itemChanged,
    // currentRowChanged and rowsMoved handlers ignore them.
    FFilling = true;
    FStructList->clear();
    for (int i = 0; i < FModel.Count(); ++i) {
        const TTreeStructData &d = FModel.Item(i);
        auto *item = new QListWidgetItem(d.Caption(), FStructList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(d.Visible() ? Qt::Checked : Qt::Unchecked);
        item->setToolTip(d.Hint());
        // An image index outside the offered images leaves the row without an icon.
        if (d.ImageIndex() >= 0 && d.ImageIndex() < FImages.size())
            item->setIcon(FImages.at(d.ImageIndex()));
    }
    FStructList->setCurrentRow(FModel.ActiveIndex());
    FFilling = false;
}

void TTreeStructEdidor::FillFields()
{
    FFullFieldList->clear();
    // Refilled on every filter change; with a filter the rows hold only matching fields, which is
    // why field moves are refused then.
    for (const auto &f : FModel.FilteredFields(FFieldFilter->text())) {
        auto *item = new QListWidgetItem(f.Caption, FFullFieldList);
        item->setData(kNameRole, f.Name);
        item->setToolTip(f.Name);
    }
}

void TTreeStructEdidor::FillChain()
{
    FTreeStruct->clear();
    const TTreeStructData *a = FModel.Active();
    if (!a)
        return;
    QTreeWidgetItem *parent = nullptr;
    // Each level becomes the only child of the one before, so item depth equals chain position;
    // with no active structure the view stays empty.
    for (const TLevelProp &level : a->Levels()) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FTreeStruct);
        item->setText(0, FModel.CaptionOf(level.GroupField));
        item->setToolTip(0, level.GroupField);
        // Levels get kLevelImage (142) only when that many images are offered; otherwise they have
        // no icon.
        if (TTreeStructEditModel::kLevelImage < FImages.size())
            item->setIcon(0, FImages.at(TTreeStructEditModel::kLevelImage));
        parent = item;
    }
    FTreeStruct->expandAll();
}

void TTreeStructEdidor::ShowDetails()
{
    const TTreeStructData *a = FModel.Active();
    FDetails->setEnabled(a != nullptr);
    FCaption->setText(a ? a->Caption() : QString());
    FHint->setText(a ? a->Hint() : QString());
    if (a)
        FImage->setCurrentIndex(a->ImageIndex() >= 0 && a->ImageIndex() < FImage->count() ? a->ImageIndex() : -1);
    FillChain();
}

void TTreeStructEdidor::WriteBackDetails()
{
    // Caption, hint and image go into the active copy as they are edited; the chain too.
    if (TTreeStructData *a = FModel.Active()) {
        a->SetCaption(FCaption->text());
        a->SetHint(FHint->text());
        if (FImage->currentIndex() >= 0)
            a->SetImageIndex(FImage->currentIndex());
    }
}

void TTreeStructEdidor::StructRowChanged(int Row)
{
    // Ignores the row changes raised by clearing and refilling the list.
    if (FFilling)
        return;
    WriteBackDetails();
    // ActiveIndex still names the previous structure here; item is null when none was active, so
    // Active() is non-null inside the branch.
    if (QListWidgetItem *item = FStructList->item(FModel.ActiveIndex()))
        item->setText(FModel.Active()->Caption());
    FModel.Select(Row);
    ShowDetails();
}

void TTreeStructEdidor::ApplyTo(TTreeStructList &Target)
{
    // Stores what the detail editors show into the active structure before the model replaces
    // Target's contents.
    WriteBackDetails();
    FModel.Apply(Target);
}

bool EditTreeStructs(QWidget *Parent, TTreeStructList &List, const TValueList &ServerFields,
                     const QList<QIcon> &Images)
{
    // The dialog edits copies; List is replaced only when the dialog is accepted.
    TTreeStructEdidor dialog(List, TreeStructFields(ServerFields), Images, Parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.ApplyTo(List);
    return true;
}
