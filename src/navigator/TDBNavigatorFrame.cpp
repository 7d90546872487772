/*
 * Implements the navigator page: tabs of grouping trees beside a table of records, both fed by one
 * TDBRecordCache that the frame owns. The constructor wires the cache, TDBRecordModel and
 * TDBNavigatorSync together and starts a 2 s timer, but no data is loaded until Initialize
 * restores settings, reads the cache file, fills the grid and asks the server. UnInitialize stores
 * the settings and the cache file and then empties everything; each call does nothing when the
 * page is already in that state. Server results arrive through Merged, which extends the grid
 * while it shows everything and invalidates the tree pages, while selecting in a tree narrows the
 * grid. Commands are QActions looked up by object name and enabled by UpdateActions, and every
 * prompt goes through the OnConfirm, OnMessage, OnAskText and OnEditTreeStructs callbacks.
 */
#include "navigator/TDBNavigatorFrame.h"

#include "core/EKorvaneError.h"
#include "core/TSConf.h"
#include "core/TValueList.h"
#include "hosts/HostAddress.h"
#include "hosts/HostKeyTable.h"
#include "navigator/DBCellBlock.h"
#include "navigator/DBGrouping.h"
#include "navigator/TDBCacheFile.h"
#include "navigator/TDBColumnDialogs.h"
#include "navigator/TDBNavigatorSync.h"
#include "navigator/TDBRecordCache.h"
#include "navigator/TDBRecordModel.h"
#include "navigator/TDBTablePrinter.h"
#include "navigator/TDBTreePage.h"
#include "navigator/TDirectoryWriteBack.h"
#include "navigator/tree/TTreeStructEdidor.h"
#include "project/TProject.h"
#include "server/TNLServerCoonnectionManager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kFilterKey = QStringLiteral("dbnavigator.dbfilter");
const QString kColunSetKey = QStringLiteral("dbnavigator.ColunSet");
const QString kFindKey = QStringLiteral("dbnavigator.findh");
const QString kColSetsKey = QStringLiteral("DBNavigatorColSets");
constexpr int kFindHistory = 20;
constexpr int kRefreshMs = 2000;

} // namespace

TDBNavigatorFrame::TDBNavigatorFrame(TNLServerCoonnectionManager &Manager, TProject &Project, QWidget *Parent)
    : QWidget(Parent), FManager(Manager), FProject(Project), FCache(std::make_unique<TDBRecordCache>())
{
    // The model and the sync are given the cache, so FCache is created first in the initializer
    // list. BuildActions must run before BuildLayout, because the toolbars look actions up by name
    // and Action returns nullptr for a name not yet added.
    FModel = new TDBRecordModel(*FCache, this);
    FSync = new TDBNavigatorSync(FManager, *FCache, this);
    BuildActions();
    BuildLayout();
    connect(FCache.get(), &TDBRecordCache::RecordsRemoved, this, &TDBNavigatorFrame::RecordsRemoved);
    connect(FSync, &TDBNavigatorSync::Merged, this, &TDBNavigatorFrame::Merged);
    connect(FSync, &TDBNavigatorSync::ReplyError, this, &TDBNavigatorFrame::ReplyError);
    // After a save, the save actions follow HasChanges again. Any records that failed are listed
    // one per line under the sync's title and text.
    connect(FSync, &TDBNavigatorSync::Saved, this, [this](const QStringList &Failed) {
        UpdateActions();
        if (!Failed.isEmpty())
            Message(TDBNavigatorSync::SaveFailedTitle(),
                    TDBNavigatorSync::SaveFailedText() + QStringLiteral("\n") + Failed.join(QLatin1Char('\n')));
    });
    // A copy created on the server joins the grid's active items and is selected and scrolled into
    // view if the model lists it. The tree pages are rebuilt from scratch so the new record
    // appears in its groups.
    connect(FSync, &TDBNavigatorSync::CopyAdded, this, [this](const QString &Name) {
        FModel->AddActiveItem(Name);
        const int row = FModel->RowOf(Name);
        if (row >= 0) {
            FGrid->selectRow(row);
            FGrid->scrollTo(FModel->index(row, 0));
        }
        RebuildListTree();
    });
    connect(FModel, &TDBRecordModel::Edited, this, &TDBNavigatorFrame::UpdateActions);
    // The timer runs from construction on, but Tick only requests data when the page is
    // initialized, visible and the application is active.
    FTimer = new QTimer(this);
    FTimer->setInterval(kRefreshMs);
    connect(FTimer, &QTimer::timeout, this, &TDBNavigatorFrame::Tick);
    FTimer->start();
    // The default prompts show plain text, so record values are never read as markup. Only Yes
    // confirms; No, Cancel and closing the box all return false.
    OnConfirm = [this](const QString &Title, const QString &Text) {
        QMessageBox box(QMessageBox::Question, Title, Text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                        this);
        box.setTextFormat(Qt::PlainText);
        return box.exec() == QMessageBox::Yes;
    };
    OnMessage = [this](const QString &Title, const QString &Text) {
        QMessageBox box(QMessageBox::Warning, Title, Text, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
    // Value is both the starting text and the result. A cancelled QInputDialog returns a null
    // string, so Value is emptied even though the call returns false.
    OnAskText = [this](const QString &Title, const QString &Prompt, QString &Value) {
        bool ok = false;
        Value = QInputDialog::getText(this, Title, Prompt, QLineEdit::Normal, Value, &ok);
        return ok;
    };
    OnEditTreeStructs = [this](TTreeStructList &List) {
        return EditTreeStructs(this, List, FManager.FieldList());
    };
    // Registers this frame's cache with THostInventorySource as its current source.
    THostInventorySource::SetCurrent(FCache.get());
    UpdateActions();
}

TDBNavigatorFrame::~TDBNavigatorFrame()
{
    // Destroying an initialized frame still writes the cache file, but the settings saved by
    // UnInitialize are not stored on this path.
    if (FInitialized)
        SaveCashe();
}

// ---------------------------------------------------------------------------------
// Building the page

QAction *TDBNavigatorFrame::AddAction(const QString &Name, const QString &Text, const QKeySequence &Key,
                                      std::function<void()> Handler)
{
    // With WidgetWithChildrenShortcut, shortcuts such as Ctrl+C or Delete fire only while focus is
    // inside this page. Adding the action to the widget is what makes the shortcut work for
    // actions that appear on no toolbar.
    auto *action = new QAction(Text, this);
    action->setObjectName(Name);
    action->setShortcut(Key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, std::move(Handler));
    addAction(action);
    FActions << action;
    return action;
}

// A linear search by object name that returns nullptr for an unknown name. Callers dereference the
// result without checking, so every name they use must be one added in BuildActions.
QAction *TDBNavigatorFrame::Action(const QString &Name) const
{
    for (QAction *action : FActions)
        if (action->objectName() == Name)
            return action;
    return nullptr;
}

void TDBNavigatorFrame::BuildActions()
{
    AddAction(QStringLiteral("dbRefresh"), QStringLiteral("Обновить"), {}, [this] { FSync->RefreshAll(); });
    AddAction(QStringLiteral("SaveChanges"), QStringLiteral("Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_F2),
              [this] { SaveChanges(); });
    // The write-back object is created on first use by DirectoryWriteBack.
    AddAction(QStringLiteral("adSaveValues"), QStringLiteral("Сохранить изменения а AD"), {},
              [this] { DirectoryWriteBack().Start(); });
    AddAction(QStringLiteral("lPrint"), QStringLiteral("Печать"), {}, [this] { Print(); });
    AddAction(QStringLiteral("lExportPdf"), QStringLiteral("Экспорт в PDF"), {}, [this] { ExportPdf(); });
    AddAction(QStringLiteral("dbTreeStructEdit"), QStringLiteral("Изменить набор страниц дерева"), {},
              [this] { EditTreeStructures(); });
    AddAction(QStringLiteral("ListColumnEdit"), QStringLiteral("Набор столбцов"), {}, [this] { ChooseColumns(); });
    // Undo and redo change cell values, so the tree pages are invalidated for the fields the model
    // reports as changed.
    AddAction(QStringLiteral("dbUndo"), QStringLiteral("Отмена"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] {
        FModel->Undo();
        InvalidateTree();
    });
    AddAction(QStringLiteral("dbRedo"), QStringLiteral("Вернуть изменения"),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] {
                  FModel->Redo();
                  InvalidateTree();
              });
    AddAction(QStringLiteral("lCut"), QStringLiteral("Вырезать"), QKeySequence(Qt::CTRL | Qt::Key_X),
              [this] { CutCells(); });
    AddAction(QStringLiteral("lCopy"), QStringLiteral("Копировать"), QKeySequence(Qt::CTRL | Qt::Key_C),
              [this] { CopyCells(); });
    AddAction(QStringLiteral("lPaste"), QStringLiteral("Втавить"), QKeySequence(Qt::CTRL | Qt::Key_V),
              [this] { PasteCells(); });
    AddAction(QStringLiteral("lClear"), QStringLiteral("Очистить"), QKeySequence(Qt::Key_Delete),
              [this] { ClearCells(); });
    AddAction(QStringLiteral("lAddItemCopy"), QStringLiteral("Добавить копию записи в базу данных"),
              QKeySequence(Qt::CTRL | Qt::Key_J), [this] { AddItemCopy(); });
    AddAction(QStringLiteral("lDeleteItems"), QStringLiteral("Удалить из базы данных"),
              QKeySequence(Qt::SHIFT | Qt::Key_Delete), [this] { DeleteSelected(); });
    AddAction(QStringLiteral("dbFind"), QStringLiteral("Найти"), {}, [this] {
        Find(FFindBox->currentText());
        RememberFind();
    });
    // Searches the database for the active cell's text and records it in the find history.
    AddAction(QStringLiteral("dbFindActiveCell"), QStringLiteral("Найти в базе данных"), {}, [this] {
        FFindBox->setCurrentText(FGrid->currentIndex().data().toString());
        Find(FFindBox->currentText());
        RememberFind();
    });
    AddAction(QStringLiteral("mapFind"), QStringLiteral("Найти на схеме"), {}, [this] { FindOnMapSelected(); });
    AddAction(QStringLiteral("lSelectAll"), QStringLiteral("Выделить все"), QKeySequence(Qt::CTRL | Qt::Key_A),
              [this] { FGrid->selectAll(); });
    // The filter action has no handler of its own. Its checked state is read by the find box's
    // text handler, which turns the search into a live search while typing.
    FFilterToggle = AddAction(QStringLiteral("dbFilter"), QStringLiteral("Фильтр"), {}, [] {});
    FFilterToggle->setCheckable(true);
}

void TDBNavigatorFrame::BuildLayout()
{
    FToolBar = new QToolBar(this);
    for (const char *name : {"dbRefresh", "SaveChanges", "adSaveValues", "lPrint", "dbUndo", "dbRedo",
                             "dbTreeStructEdit", "ListColumnEdit", "lAddItemCopy", "lDeleteItems"})
        FToolBar->addAction(Action(QString::fromLatin1(name)));
    // The find box and the column sets on a row of their own, so neither is pushed
    // out of sight by the commands.
    auto *findBar = new QToolBar(this);
    FFindBox = new QComboBox(this);
    FFindBox->setEditable(true);
    FFindBox->setMinimumWidth(200);
    // NoInsert stops Enter from adding the typed text to the list; the history is kept only by
    // RememberFind.
    FFindBox->setInsertPolicy(QComboBox::NoInsert);
    FFindBox->lineEdit()->setPlaceholderText(QStringLiteral("Найти"));
    findBar->addWidget(FFindBox);
    findBar->addAction(Action(QStringLiteral("dbFind")));
    findBar->addAction(FFilterToggle);
    findBar->addSeparator();
    auto *setsLabel = new QLabel(QStringLiteral(" Набор столбцов: "), this);
    setsLabel->setTextFormat(Qt::PlainText);
    findBar->addWidget(setsLabel);
    FColSetBox = new QComboBox(this);
    FColSetBox->setMinimumWidth(160);
    findBar->addWidget(FColSetBox);
    connect(FFindBox->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        Find(FFindBox->currentText());
        RememberFind();
    });
    // With the filter on, every change of the text runs Find again. With it off, a search runs
    // only on Enter or the dbFind action.
    connect(FFindBox, &QComboBox::currentTextChanged, this, [this](const QString &Text) {
        if (FFilterToggle->isChecked())
            Find(Text);
    });
    // editingFinished also fires when focus leaves the box, so typed text enters the history even
    // without a search.
    connect(FFindBox->lineEdit(), &QLineEdit::editingFinished, this, &TDBNavigatorFrame::RememberFind);
    // activated fires only on a user choice, not when RefreshColumnSetBox sets the index itself.
    connect(FColSetBox, &QComboBox::activated, this, &TDBNavigatorFrame::ApplyColumnSetBox);

    FPages = new QTabWidget(this);
    connect(FPages, &QTabWidget::currentChanged, this, &TDBNavigatorFrame::PageActivated);
    FGrid = new QTableView(this);
    FGrid->setModel(FModel);
    // Qt's own sorting is off; header clicks are handled below and sort the model directly, so the
    // indicator is kept by hand. Section -1 starts with no indicator shown.
    FGrid->setSortingEnabled(false);
    FGrid->horizontalHeader()->setSectionsClickable(true);
    FGrid->horizontalHeader()->setSortIndicatorShown(true);
    FGrid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    FGrid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Rows get a fixed height of one text line plus 6 px, and word wrap is off, so every record
    // stays on one line.
    FGrid->verticalHeader()->setDefaultSectionSize(FGrid->fontMetrics().height() + 6);
    FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FGrid->setWordWrap(false);
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    FGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // The first click on a column sorts it ascending, a second click on the same column sorts
    // descending, and a third sorts ascending again. Clicking another column always starts
    // ascending.
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int Section) {
        QHeaderView *header = FGrid->horizontalHeader();
        const Qt::SortOrder order = header->sortIndicatorSection() == Section &&
                                            header->sortIndicatorOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        header->setSortIndicator(Section, order);
        FModel->sort(Section, order);
    });
    connect(FGrid->horizontalHeader(), &QWidget::customContextMenuRequested, this, &TDBNavigatorFrame::HeaderMenu);
    connect(FGrid, &QWidget::customContextMenuRequested, this, &TDBNavigatorFrame::GridMenu);
    connect(FGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        UpdateActions();
        emit SelectionChanged();
    });
    // A model reset clears the selection without emitting selectionChanged, so the same update is
    // repeated here.
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        UpdateActions();
        emit SelectionChanged();
    });

    auto *splitter = new QSplitter(this);
    splitter->addWidget(FPages);
    splitter->addWidget(FGrid);
    // The grid takes any extra width; the trees start at 260 px and the grid at 900 px.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 900});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FToolBar);
    layout->addWidget(findBar);
    layout->addWidget(splitter, 1);
}

// ---------------------------------------------------------------------------------
// Loading, unloading, refreshing

QString TDBNavigatorFrame::CacheFileName() const
{
    // Without an FProjectFileName callback the project path is empty. Per the declaration of
    // FileName, that yields an empty name, and no cache file is kept.
    return DBCacheFile::FileName(FProjectFileName ? FProjectFileName() : QString(), FManager.NLServerURL(),
                                 FManager.Login());
}

void TDBNavigatorFrame::Initialize()
{
    // A second call while already initialized does nothing, so settings and the cache are never
    // reloaded over live data.
    if (FInitialized)
        return;
    TSConf &conf = TSConf::Instance();
    // Settings are restored before any data, so the grid's columns exist before rows arrive.
    // SetColunSet also builds the field captions from the connection's field list.
    FFilterToggle->setChecked(conf.GetValue(kFilterKey, false));
    SetColunSet(conf.GetValue(kColunSetKey, DBColumnSet::DefaultText()));
    FFindBox->clear();
    // The history is stored as one newline-joined string, and empty lines are dropped.
    FFindBox->addItems(conf.GetValue(kFindKey, QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    FFindBox->setCurrentText(QString());
    // The cache is cleared before reading so nothing from a previous project remains. It is
    // cleared again after a failed read, because Read leaves whatever it had loaded.
    FCache->Clear();
    // The file name is fixed here; SaveCashe writes to this same name until the next Initialize.
    FCacheFile = CacheFileName();
    if (!FCacheFile.isEmpty() && QFile::exists(FCacheFile)) {
        try {
            DBCacheFile::Read(*FCache, FCacheFile);
        } catch (const EKorvaneError &) {
            FCache->Clear(); // a damaged cache is fetched again from the server
        }
    }
    // FInitialized must be set before ShowAll, RebuildListTree and DoRequest, because
    // PageActivated and DoRequest do nothing until it is true.
    FInitialized = true;
    FShowingAll = true;
    ShowAll();
    RebuildListTree();
    DoRequest();
    // Column sets stored in the settings are added to the project's list. When the setting is
    // absent the pointer is null and nothing is added.
    if (auto sets = conf.GetValue(kColSetsKey, static_cast<const TValueList *>(nullptr)))
        FProject.ColSets().AddValuesFrom(*sets);
    // The box is refilled after the merge so it lists the stored sets as well.
    RefreshColumnSetBox();
}

void TDBNavigatorFrame::UnInitialize()
{
    if (!FInitialized)
        return;
    TSConf &conf = TSConf::Instance();
    // The settings are saved while the header still holds the live columns, since ColunSet reads
    // them from it.
    conf.SetValue(kFilterKey, FFilterToggle->isChecked());
    conf.SetValue(kColunSetKey, ColunSet());
    QStringList history;
    for (int i = 0; i < FFindBox->count(); ++i)
        history << FFindBox->itemText(i);
    conf.SetValue(kFindKey, history.join(QLatin1Char('\n')));
    while (FPages->count() > 0) {
        QWidget *page = FPages->widget(0);
        FPages->removeTab(0);
        delete page;
    }
    // Must run while FInitialized is still true, because SaveCashe writes nothing otherwise, and
    // before the cache is cleared.
    SaveCashe();
    // The grid is emptied before the cache, so the model never lists names the cache no longer
    // holds.
    FModel->SetListActiveItems({});
    FCache->Clear();
    FInitialized = false;
}

void TDBNavigatorFrame::SaveCashe()
{
    // Writes only for an initialized page with a cache file name. A failed write is only logged,
    // so closing the page or destroying the frame never waits on a dialog.
    const QString file = FInitialized ? FCacheFile : QString();
    if (file.isEmpty())
        return;
    try {
        DBCacheFile::Write(*FCache, file);
    } catch (const EKorvaneError &e) {
        qWarning("%s", qUtf8Printable(e.Message()));
    }
}

void TDBNavigatorFrame::DoRequest()
{
    // While the connection is offline, no request is made and the cached data stays as it is.
    if (FInitialized && FManager.OnLine())
        FSync->DoRequest();
}

void TDBNavigatorFrame::Tick()
{
    // Polling stops while the page is hidden or the application is in the background. showEvent
    // asks at once on becoming visible, so the data is not up to 2 s old.
    if (FInitialized && isVisible() && QApplication::applicationState() == Qt::ApplicationActive)
        DoRequest();
}

void TDBNavigatorFrame::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    DoRequest();
}

void TDBNavigatorFrame::ShowAll()
{
    // Shows the whole inventory, ordered by DBGrouping::SortNames.
    QStringList names = FCache->Names();
    DBGrouping::SortNames(names);
    FModel->SetListActiveItems(names);
}

void TDBNavigatorFrame::Merged(int ChangedRecords)
{
    FLastReplyError.clear();
    // Every cycle fetches the records of the last stamp again; when they bring nothing
    // new, the pages stay as they are instead of being built again every 2 s.
    if (ChangedRecords == 0)
        return;
    // While the grid shows the whole inventory, new records join it.
    if (FShowingAll && FModel->rowCount() != FCache->Count())
        FModel->AddActiveItems(FCache->All());
    // The force flag makes every page invalidate fully, since merged records may have moved
    // between groups. InvalidateTree resets it.
    FForceInvalidateTree = true;
    InvalidateTree();
}

void TDBNavigatorFrame::RecordsRemoved()
{
    FForceInvalidateTree = true;
    InvalidateTree();
    UpdateActions();
}

void TDBNavigatorFrame::ReplyError(int Message, const QString &Title, const QString &Text)
{
    // A refresh that fails every 2 s is told once, not every time.
    if (Message == TDBNavigatorSync::mRecords || Message == TDBNavigatorSync::mNames) {
        // For example, the same error text twice in a row is shown once. A different text, or a
        // successful Merged that clears FLastReplyError, lets the next error show again. Errors of
        // other message kinds are always shown.
        if (FLastReplyError == Text)
            return;
        FLastReplyError = Text;
    }
    this->Message(Title, Text);
}

void TDBNavigatorFrame::Message(const QString &Title, const QString &Text)
{
    if (OnMessage)
        OnMessage(Title, Text);
}

// ---------------------------------------------------------------------------------
// Grouping pages

void TDBNavigatorFrame::RebuildListTree()
{
    // Signals are blocked so removing and adding tabs doesn't call PageActivated for each one; the
    // first page is activated explicitly at the end.
    const QSignalBlocker block(FPages);
    while (FPages->count() > 0) {
        QWidget *page = FPages->widget(0);
        FPages->removeTab(0);
        delete page;
    }
    const TTreeStructList &structs = FProject.TreeStructs();
    for (int i = 0; i < structs.Count(); ++i) {
        // Hidden structures get no tab. Pages are created empty and are only filled by
        // PageActivated.
        if (!structs.Items(i).Visible())
            continue;
        auto *page = new TDBTreePage(structs.Items(i), *FCache, FPages);
        const int index = FPages->addTab(page, structs.Items(i).Caption());
        FPages->setTabToolTip(index, structs.Items(i).Hint());
        connect(page, &QTreeWidget::itemSelectionChanged, this, &TDBNavigatorFrame::TreeSelectionChanged);
    }
    if (FPages->count() > 0) {
        FPages->setCurrentIndex(0);
        PageActivated(0);
    }
}

void TDBNavigatorFrame::EditTreeStructures()
{
    // The structures are edited in place through the callback. A missing callback or a cancelled
    // edit leaves the pages untouched.
    if (!OnEditTreeStructs || !OnEditTreeStructs(FProject.TreeStructs()))
        return;
    RebuildListTree();
    emit StructuresChanged();
}

void TDBNavigatorFrame::PageActivated(int Index)
{
    // With no tabs the index is -1, widget() returns nullptr and nothing is built. Otherwise a
    // page is built once, on its first activation, with its signals blocked so building it doesn't
    // narrow the grid through TreeSelectionChanged.
    auto *page = qobject_cast<TDBTreePage *>(FPages->widget(Index));
    if (page && !page->IsBuilt() && FInitialized) {
        const QSignalBlocker block(page);
        QStringList names = FCache->Names();
        DBGrouping::SortNames(names); // each group lists its records by name
        page->Build(names);
    }
}

void TDBNavigatorFrame::InvalidateTree(bool Force)
{
    // The model's changed fields are taken, so each change is applied to the pages only once.
    // While FKeepList is set, TreeSelectionChanged ignores selections that change during the
    // rework, so the grid keeps its list.
    const QStringList fields = FModel->TakeLastChangedFields();
    const bool force = Force || FForceInvalidateTree;
    FKeepList = true;
    for (int i = 0; i < FPages->count(); ++i)
        if (auto *page = qobject_cast<TDBTreePage *>(FPages->widget(i))) {
            const QSignalBlocker block(page);
            page->Invalidate(fields, force);
        }
    // Builds the current page again if invalidation left it unbuilt.
    PageActivated(FPages->currentIndex());
    FForceInvalidateTree = false;
    FKeepList = false;
}

void TDBNavigatorFrame::TreeSelectionChanged()
{
    auto *page = qobject_cast<TDBTreePage *>(sender());
    if (FKeepList || !page)
        return;
    // Leaving show-all mode also stops Merged from adding new records to the grid until Find with
    // empty text or Initialize shows everything again.
    FShowingAll = false;
    FModel->SetListActiveItems(page->SelectedNames());
}

// ---------------------------------------------------------------------------------
// Columns

const TValueList &TDBNavigatorFrame::FieldCaptions()
{
    // Built on first use and rebuilt while it is empty, so a field list that reaches the
    // connection later is picked up. Once filled, it is kept.
    if (!FCompliteFieldList || FCompliteFieldList->Count() == 0) {
        FCompliteFieldList = std::make_unique<TValueList>();
        FCompliteFieldList->AddValuesFrom(FManager.FieldList());
        const TValueList &keys = HostKeyTable();
        // Only host keys named "ad_…", such as ad_givenName in the default set, are added to the
        // server's fields.
        for (int i = 0; i < keys.Count(); ++i)
            if (keys.Names(i).startsWith(QLatin1String("ad_")))
                FCompliteFieldList->Add(keys.Names(i), keys.Values(i));
    }
    return *FCompliteFieldList;
}

QString TDBNavigatorFrame::ColunSet() const
{
    QList<TDBColumn> columns;
    const QHeaderView *header = FGrid->horizontalHeader();
    // Walks the columns in visual order, so columns the user dragged are saved in their shown
    // order. Hidden sections and sections beyond the model's columns are skipped, and each width
    // is the section's current size.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical) || logical >= FModel->Columns().size())
            continue;
        columns << TDBColumn{FModel->Columns().at(logical).Field, header->sectionSize(logical)};
    }
    return DBColumnSet::Text(columns);
}

void TDBNavigatorFrame::SetColunSet(const QString &Text)
{
    // Closes any open editor first, so a pending edit is not left on a column that is about to
    // change.
    FGrid->closePersistentEditor(FGrid->currentIndex());
    const QList<TDBColumn> columns = DBColumnSet::Parse(Text);
    FModel->SetColumns(columns, &FieldCaptions());
    // Widths are applied by position, the i-th entry of the text to grid column i.
    for (int i = 0; i < columns.size(); ++i)
        FGrid->setColumnWidth(i, columns.at(i).Width);
    RefreshColumnSetBox();
}

void TDBNavigatorFrame::RefreshColumnSetBox()
{
    const QSignalBlocker block(FColSetBox);
    FColSetBox->clear();
    const TValueList &sets = FProject.ColSets();
    // A stored set is selected only when its text equals the current set exactly, widths included.
    // For example, "cOtd:170" doesn't match a stored "cOtd:180"; the box then shows no set (index
    // -1).
    const QString current = ColunSet();
    int selected = -1;
    for (int i = 0; i < sets.Count(); ++i) {
        FColSetBox->addItem(sets.Names(i));
        if (sets.Values(i) == current)
            selected = i;
    }
    FColSetBox->setCurrentIndex(selected);
}

void TDBNavigatorFrame::ApplyColumnSetBox(int Index)
{
    const TValueList &sets = FProject.ColSets();
    // The index matches the position in ColSets, because the box and the load menu are both filled
    // in that order.
    if (Index >= 0 && Index < sets.Count())
        SetColunSet(sets.Values(Index));
}

void TDBNavigatorFrame::SaveColumnSet()
{
    // Starts from the name of the set shown in the box, if any. On Ok the current columns are
    // stored under the chosen name and written to the settings at once.
    QString name = FColSetBox->currentIndex() >= 0 ? FColSetBox->currentText() : QString();
    if (!TDBColumnDialogs::AskSetName(this, FProject.ColSets(), name, true))
        return;
    FProject.ColSets().Add(name, ColunSet());
    TSConf::Instance().SetValue(kColSetsKey, FProject.ColSets());
    RefreshColumnSetBox();
    emit StructuresChanged();
}

void TDBNavigatorFrame::ChooseColumns()
{
    QStringList fields;
    for (const TDBColumn &column : FModel->Columns())
        fields << column.Field;
    if (!TDBColumnDialogs::ChooseFields(this, FieldCaptions(), fields))
        return;
    QList<TDBColumn> columns;
    // Every chosen column gets the default width of 170, so widths the user had set are lost.
    for (const QString &field : fields)
        columns << TDBColumn{field, DBColumnSet::kDefaultWidth};
    SetColunSet(DBColumnSet::Text(columns));
}

void TDBNavigatorFrame::HeaderMenu(const QPoint &At)
{
    QMenu menu(this);
    menu.addAction(Action(QStringLiteral("ListColumnEdit")));
    menu.addAction(QStringLiteral("Сохранить текущий набор"), this, &TDBNavigatorFrame::SaveColumnSet);
    QMenu *load = menu.addMenu(QStringLiteral("Загрузить набор"));
    const TValueList &sets = FProject.ColSets();
    for (int i = 0; i < sets.Count(); ++i)
        load->addAction(sets.Names(i), this, [this, i] {
            ApplyColumnSetBox(i);
            RefreshColumnSetBox();
        });
    load->setEnabled(sets.Count() > 0);
    menu.exec(FGrid->horizontalHeader()->mapToGlobal(At));
}

void TDBNavigatorFrame::GridMenu(const QPoint &At)
{
    QMenu menu(this);
    // nullptr entries become separators in the menu.
    static const char *const names[] = {"lCut",    "lCopy", "lPaste", "lClear",     nullptr,   "lAddItemCopy",
                                        "lDeleteItems", nullptr, "dbFindActiveCell", "mapFind", nullptr,
                                        "lSelectAll",   "lPrint", "lExportPdf"};
    for (const char *name : names)
        if (name)
            menu.addAction(Action(QString::fromLatin1(name)));
        else
            menu.addSeparator();
    menu.exec(FGrid->viewport()->mapToGlobal(At));
}

// ---------------------------------------------------------------------------------
// Selection and commands

TDirectoryWriteBack &TDBNavigatorFrame::DirectoryWriteBack()
{
    if (!FDirectoryWriteBack)
        FDirectoryWriteBack = new TDirectoryWriteBack(*FCache, this);
    return *FDirectoryWriteBack;
}

QPair<int, int> TDBNavigatorFrame::Selection() const
{
    // Returns (selected rows, total rows). selectedRows counts only rows selected in full; when
    // there are none, the count of distinct rows with any selected cell is used. For example,
    // three cells across two rows give (2, rowCount).
    return {int(FGrid->selectionModel()->selectedRows().size() > 0
                    ? FGrid->selectionModel()->selectedRows().size()
                    : SelectedNames().size()),
            FModel->rowCount()};
}

QStringList TDBNavigatorFrame::SelectedNames() const
{
    QList<int> rows;
    // Each row with at least one selected cell is taken once, then sorted, so names follow the
    // grid's order.
    for (const QModelIndex &index : FGrid->selectionModel()->selectedIndexes())
        if (!rows.contains(index.row()))
            rows << index.row();
    std::sort(rows.begin(), rows.end());
    QStringList names;
    for (int row : rows)
        names << FModel->NameAt(row);
    return names;
}

void TDBNavigatorFrame::UpdateActions()
{
    // Cell commands need any selection. Adding a copy and finding on the map need exactly one row,
    // deleting needs at least one row, and finding the active cell needs exactly one cell.
    const bool cells = FGrid->selectionModel()->hasSelection();
    const QStringList selected = SelectedNames();
    Action(QStringLiteral("SaveChanges"))->setEnabled(FCache->HasChanges());
    Action(QStringLiteral("adSaveValues"))->setEnabled(FCache->HasChanges());
    Action(QStringLiteral("lPrint"))->setEnabled(FModel->rowCount() > 0);
    Action(QStringLiteral("lExportPdf"))->setEnabled(FModel->rowCount() > 0);
    Action(QStringLiteral("dbUndo"))->setEnabled(FModel->UndoList().CanUndo());
    Action(QStringLiteral("dbRedo"))->setEnabled(FModel->UndoList().CanRedo());
    for (const char *name : {"lCut", "lCopy", "lPaste", "lClear"})
        Action(QString::fromLatin1(name))->setEnabled(cells);
    Action(QStringLiteral("lAddItemCopy"))->setEnabled(selected.size() == 1);
    Action(QStringLiteral("lDeleteItems"))->setEnabled(!selected.isEmpty());
    Action(QStringLiteral("dbFindActiveCell"))
        ->setEnabled(FGrid->selectionModel()->selectedIndexes().size() == 1);
    Action(QStringLiteral("mapFind"))->setEnabled(selected.size() == 1);
}

void TDBNavigatorFrame::Find(const QString &Text)
{
    // Empty text shows everything and returns to show-all mode. Any other text shows
    // DBGrouping::Find's matches and leaves that mode.
    FShowingAll = Text.isEmpty();
    if (Text.isEmpty())
        ShowAll();
    else
        FModel->SetListActiveItems(DBGrouping::Find(*FCache, Text));
}

void TDBNavigatorFrame::RememberFind()
{
    const QString text = FFindBox->currentText().trimmed();
    if (text.isEmpty())
        return;
    // Signals are blocked so editing the list doesn't reach the currentTextChanged handler and run
    // Find. An exact, case-sensitive duplicate is moved to the top. For example, with 20 entries a
    // new text goes in at position 0 and the 21st entry is dropped.
    const QSignalBlocker block(FFindBox);
    const int old = FFindBox->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (old >= 0)
        FFindBox->removeItem(old);
    FFindBox->insertItem(0, text);
    while (FFindBox->count() > kFindHistory)
        FFindBox->removeItem(FFindBox->count() - 1);
    FFindBox->setCurrentIndex(0);
}

void TDBNavigatorFrame::SaveChanges()
{
    // A second save is ignored while one is still running.
    if (FSync->Saving())
        return;
    FSync->SaveChanges();
}

void TDBNavigatorFrame::DeleteSelected()
{
    const QStringList names = SelectedNames();
    // Without an OnConfirm callback nothing is deleted. The removal itself is done by the sync,
    // and the page follows through RecordsRemoved.
    if (names.isEmpty() || !OnConfirm ||
        !OnConfirm(QStringLiteral("Удаление"), QStringLiteral("Удалить выделенные элементы из базы данных?")))
        return;
    FSync->DeleteItems(names);
}

void TDBNavigatorFrame::AddItemCopy()
{
    const QStringList names = SelectedNames();
    // A copy needs exactly one selected record. The new name starts empty, and the copy reaches
    // the grid later through CopyAdded.
    if (names.size() != 1 || !OnAskText)
        return;
    QString name;
    if (!OnAskText(QStringLiteral("DNS имя добавляемой записи"),
                   QStringLiteral("Введите уникальное DNS имя для добавляемой копии записи"), name))
        return;
    QString error;
    if (!FSync->AddItemCopy(names.first(), name, &error))
        Message(TDBNavigatorSync::CopyErrorTitle(), error);
}

void TDBNavigatorFrame::FindOnMapSelected()
{
    const QStringList names = SelectedNames();
    // Only a host name goes on to the map search (and from there to the engine).
    if (names.size() == 1 && hostaddress::IsHostName(names.first()))
        emit FindOnMap(names.first());
}

void TDBNavigatorFrame::CopyCells()
{
    const QModelIndexList indexes = FGrid->selectionModel()->selectedIndexes();
    if (indexes.isEmpty())
        return;
    // Copies the bounding rectangle of the selection. Unselected cells inside it become empty
    // strings, so the block keeps its shape. For example, selecting (0,0) and (2,1) gives three
    // rows of two cells, four of them empty.
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    for (const QModelIndex &index : indexes) {
        top = qMin(top, index.row());
        bottom = qMax(bottom, index.row());
        left = qMin(left, index.column());
        right = qMax(right, index.column());
    }
    QList<QStringList> rows;
    for (int row = top; row <= bottom; ++row) {
        QStringList cells;
        for (int column = left; column <= right; ++column)
            cells << (FGrid->selectionModel()->isSelected(FModel->index(row, column))
                          ? FModel->index(row, column).data().toString()
                          : QString());
        rows << cells;
    }
    QApplication::clipboard()->setText(DBCellBlock::Text(rows));
}

void TDBNavigatorFrame::PasteCells()
{
    const QModelIndex start = FGrid->currentIndex();
    if (!start.isValid())
        return;
    // The block is pasted from the current cell and clipped at the grid's edges. For example, a
    // block of three rows pasted on the last row writes only its first row.
    const QList<QStringList> rows = DBCellBlock::Parse(QApplication::clipboard()->text());
    // Begin/EndMultiEdit bracket all the pasted cells as one batch in the model.
    FModel->BeginMultiEdit();
    for (int r = 0; r < rows.size() && start.row() + r < FModel->rowCount(); ++r)
        for (int c = 0; c < rows.at(r).size() && start.column() + c < FModel->columnCount(); ++c)
            FModel->EditCell(start.row() + r, start.column() + c, rows.at(r).at(c));
    FModel->EndMultiEdit();
    // The trees are invalidated for the fields the paste changed.
    InvalidateTree();
}

void TDBNavigatorFrame::ClearCells()
{
    FModel->BeginMultiEdit();
    // Every selected cell is set to an empty string.
    for (const QModelIndex &index : FGrid->selectionModel()->selectedIndexes())
        FModel->EditCell(index.row(), index.column(), QString());
    FModel->EndMultiEdit();
    InvalidateTree();
}

void TDBNavigatorFrame::CutCells()
{
    // The copy must come first, while the cells still hold their values.
    CopyCells();
    ClearCells();
}

QList<int> TDBNavigatorFrame::ColumnWidths() const
{
    QList<int> widths;
    // Current widths in column order, handed to the printer so the printout matches the grid.
    for (int i = 0; i < FModel->columnCount(); ++i)
        widths << FGrid->columnWidth(i);
    return widths;
}

void TDBNavigatorFrame::Print() { TDBTablePrinter::Preview(this, *FModel, ColumnWidths(), FGrid->font()); }

void TDBNavigatorFrame::ExportPdf()
{
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Экспорт в PDF"), QString(),
                                                      QStringLiteral("PDF (*.pdf)"));
    // An empty name means the dialog was cancelled, and nothing is written. A failed export is
    // reported with the file name.
    if (!file.isEmpty() && !TDBTablePrinter::ExportPdf(file, *FModel, ColumnWidths(), FGrid->font()))
        Message(QStringLiteral("Ошибка"), QStringLiteral("Не удалось записать \"%1\"").arg(file));
}
