/*
 * Builds and runs the program's main window: the command actions, a map tab strip above a stacked
 * centre holding the map scroll area, the map list and the start page, then menus, toolbars,
 * docks, the status bar and timers. The constructor's order matters: commands come first because
 * later steps look actions up by name, the recent-file list comes before the menus and toolbars
 * that show it, and the saved toolbar layout is restored only after the toolbars exist. The first
 * show reads the update setting, restores the placement and opens the command-line project, or
 * otherwise the default project with the start page. Closing asks about unsaved changes, then
 * stores the toolbars, the placement, the recent files and the find history.
 */
#include "app/TKorvaneMainForm.h"
#include "app/TMainFormExtras.h"
#include "app/TMainFormServer.h"

#include "app/TAboutBox.h"
#include "app/TCommandRules.h"
#include "app/TEditCommands.h"
#include "app/TMapListPage.h"
#include "app/TFindCombo.h"
#include "app/TMapTabStrip.h"
#include "app/TProgramInfo.h"
#include "app/TPublicCommands.h"
#include "app/TRecentFiles.h"
#include "app/TToolImages.h"
#include "app/TStyleControls.h"
#include "app/TToolbarDock.h"
#include "app/TWelcomeLink.h"
#include "app/TWelcomePage.h"
#include "app/TZoomTrack.h"
#include "capture/TWindowCapTabs.h"
#include "commands/TViewModeMenus.h"
#include "core/EKorvaneError.h"
#include "core/TSConf.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGArc.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGPictureObject.h"
#include "gobjects/TGRTFFrame.h"
#include "gobjects/TGShape.h"
#include "gobjects/TGTextFrame.h"
#include "gobjects/TGTextObject.h"
#include "gobjects/TGPictureList.h"
#include "platform/FileAssociation.h"
#include "platform/Registry.h"
#include "project/TProject.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QCursor>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const QString kCaption = QStringLiteral("Korvane");
const QString kToolbarsValue = QStringLiteral("Layout");
// Passed to saveState and restoreState; restoreState refuses a stored layout saved under another
// number.
constexpr int kToolbarsVersion = 1;
// Passed as the default to GetValue for the list settings read in the constructor.
const QStringList *const kNoList = nullptr;


QString StartPageHint()
{
    return QStringLiteral("Стартовая страница\nПозволяет открыть существующий проект или создать новый.");
}

} // namespace

TKorvaneMainForm::TKorvaneMainForm(QWidget *parent)
    : QMainWindow(parent)
    , FHooks(TShellHooks::Standard())
{
    setObjectName(QStringLiteral("KorvaneMainForm"));
    setWindowTitle(kCaption);
    setWindowIcon(TToolImages::LogoIcon());
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    // The window starts at 1120×760, or at nine tenths of the available screen area when that is
    // smaller; a 1280×720 screen gives 1152, kept at 1120, by 648.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableSize();
        resize(std::min(1120, room.width() * 9 / 10), std::min(760, room.height() * 9 / 10));
    }

    // Commands first: almost every later step finds its actions by name through PublicAction.
    CreateCommands();
    CreateProject();
    // The server must exist before SetConnectionSource, whose lambda asks it for the state each
    // time the connection state is wanted.
    FServer = std::make_unique<TMainFormServer>(*this);
    SetConnectionSource([this] { return FServer->State(); });
    // CreateCentre makes FPanel2, which the start page is then added to.
    CreateCentre();
    CreateWelcomePage();

    // The desktop learns at every start which program opens projects; it is only a
    // convenience, so nothing is said when it cannot.
    try {
        RegisterFileType();
    } catch (...) {
    }

    // Find history, then the recent files, which the start page shows as well.
    FFindDropDownItems.Load(TSConf::Instance().GetValue(QStringLiteral("FindHistory"), kNoList));
    // The start page also shows the recent files, so a change of the list refreshes it, and after
    // Load it is filled directly.
    FRecentFiles = new TRecentFiles(this);
    connect(FRecentFiles, &TRecentFiles::OpenRequested, this, [this](const QString &path) { OpenProject(path, true); });
    connect(FRecentFiles, &TRecentFiles::Changed, this,
            [this] { FWelcomePage->SetRecentFiles(FRecentFiles->Files()); });
    FRecentFiles->Load(TSConf::Instance().GetValue(QStringLiteral("FileMRU"), kNoList));
    FWelcomePage->SetRecentFiles(FRecentFiles->Files());

    // Menus and toolbars come after the recent-file list, because both show it.
    CreateMenus();
    CreateToolBars();
    CreateDocks();
    CreateMapEditMenus();
    CreateStatusBar();

    const QPointer<TKorvaneMainForm> self(this);
    // The picture list is global, so the callback holds a QPointer and does nothing once the
    // window is gone.
    TGPictureList::Global().SetOnChangeState([self](TGPictureList *) {
        if (self)
            self->OnStateChanged();
    });
    FProgressAnimationCurFrame = 119;
    // Child processes started by user commands find the program through this.
    qputenv("korvane", QCoreApplication::applicationFilePath().toLocal8Bit());

    // The layout is restored only when its registry key exists; LoadToolbars needs the docks and
    // the template panel made above.
    if (Registry::Instance().KeyExists(kToolbarsKey))
        LoadToolbars();
    // The console dock starts hidden, whatever the restored layout said.
    FConsolePanel->hide();
    CreateEngine();
    CreateViewModeMenus();
    CreateWindowCapture();
    CreateUserCommands();
    // The window starts in read-only tool mode; the mode command toggles from FROToolMode, not
    // from the action's checked state.
    SetROToolMode(true);
    CreateTimers();
    WireDialogCommands();
    WireUpdater();
    new TMainFormExtras(*this);
}

TKorvaneMainForm::~TKorvaneMainForm() = default;

// ---------------------------------------------------------------------------------
// Creation

void TKorvaneMainForm::CreateCommands()
{
    FCommands = std::make_unique<TPublicCommands>(this);
    addActions(FCommands->Actions());

    QAction *editMode = PublicAction(QStringLiteral("mROToolMode"));
    editMode->setCheckable(true);
    // The new mode is computed from FROToolMode, so the window's state, not the check mark,
    // decides the toggle.
    connect(editMode, &QAction::triggered, this, [this] { SetROToolMode(!FROToolMode); });
    connect(PublicAction(QStringLiteral("mClose")), &QAction::triggered, this, &QWidget::close);
    connect(PublicAction(QStringLiteral("mForum")), &QAction::triggered, this,
            [this] { OpenUrl(TProgramInfo::ForumUrl()); });
    connect(PublicAction(QStringLiteral("mWWW")), &QAction::triggered, this,
            [this] { OpenUrl(TProgramInfo::HomePageUrl()); });
    connect(PublicAction(QStringLiteral("mAbout")), &QAction::triggered, this, [this] {
        TAboutBox about(this);
        about.exec();
    });
    // Connects a public action, looked up by name, to a slot of this window.
    const auto on = [this](const char *name, auto slot) {
        QAction *action = PublicAction(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
    };
    on("NewTab", [this] { NewTab(true); });
    // The tab commands take the index stored by the tab menu and reset it to -1 in the same step,
    // so a later trigger from elsewhere sees -1.
    on("DeleteTab", [this] { DeleteTab(std::exchange(FTabMenuIndex, -1)); });
    on("CloseTab", [this] { CloseTab(std::exchange(FTabMenuIndex, -1)); });
    on("TabProp", [this] { TabProp(std::exchange(FTabMenuIndex, -1)); });
    on("SaveMapAs", [this] { SaveMapAs(); });
    on("MapAddFromFile", [this] { MapAddFromFile(); });
    on("MapSelectorView", [this] { MapSelectorView(); });
    on("mapOpen", [this] { MapOpen(QString()); });
    on("mapExport", [this] { MapExport(QString()); });

    QAction *findNext = PublicAction(QStringLiteral("FindNext"));
    // Starts disabled; the find box triggers it only while it is enabled.
    findNext->setEnabled(false);
    connect(findNext, &QAction::triggered, this, &TKorvaneMainForm::FindNext);

    // "Создать новый проект" of the start page starts a new project only when there is
    // something to replace; otherwise it adds the first map to the project at hand, so
    // the default project's pictures and templates are kept.
    FWelcomeNewProject = new QAction(QStringLiteral("Создать новый проект"), this);
    FWelcomeNewProject->setObjectName(QStringLiteral("WPNewProject"));
    // Which command runs is decided at trigger time, from the project's state at that moment.
    connect(FWelcomeNewProject, &QAction::triggered, this, [this] { WelcomeNewProjectCommand()->trigger(); });
    // A change to either candidate command re-evaluates whether the start page's command is
    // enabled.
    for (const char *name : {"mCreate", "NewTab"})
        connect(PublicAction(QString::fromLatin1(name)), &QAction::changed, this,
                &TKorvaneMainForm::UpdateWelcomeCommands);
    FWelcomeSamples = new QAction(QStringLiteral("Примеры схем"), this);
    FWelcomeSamples->setObjectName(QStringLiteral("WPSamples"));
    connect(FWelcomeSamples, &QAction::triggered, this, &TKorvaneMainForm::OpenSamples);
}

void TKorvaneMainForm::CreateCentre()
{
    auto *centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("Panel1"));
    auto *column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(0);

    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(4, 0, 4, 0);
    FMapTab = new TMapTabStrip(centre);
    connect(FMapTab, &TMapTabStrip::ActivePageChanged, this, &TKorvaneMainForm::ActivePageChanged);
    connect(FMapTab, &TMapTabStrip::PageRemoved, this, &TKorvaneMainForm::PageRemoved);
    // Only the map list page as the last tab cannot be closed by its button.
    FMapTab->SetOnCloseQuery(
        [this](int index) { return !(FMapTab->count() == 1 && FMapTab->Kind(index) == TMapTabStrip::pkMapList); });
    FTabPopupMenu = new QMenu(this);
    FTabPopupMenu->setObjectName(QStringLiteral("TabPopupMenu"));
    FTabPopupMenu->addAction(PublicAction(QStringLiteral("CloseTab")));
    FTabPopupMenu->addAction(PublicAction(QStringLiteral("NewTab")));
    FTabPopupMenu->addAction(PublicAction(QStringLiteral("DeleteTab")));
    FTabPopupMenu->addSeparator();
    FTabPopupMenu->addAction(PublicAction(QStringLiteral("SaveMapAs")));
    FTabPopupMenu->addSeparator();
    FTabPopupMenu->addAction(PublicAction(QStringLiteral("mROToolMode")));
    // TabOf turns the stored index into a tab; a negative result, or a tab that is not a map,
    // makes the item do nothing.
    connect(FTabPopupMenu->addAction(QStringLiteral("Копировать (изображение)")), &QAction::triggered, this, [this] {
        const int tab = TabOf(std::exchange(FTabMenuIndex, -1));
        if (tab >= 0 && FMapTab->Kind(tab) == TMapTabStrip::pkMap)
            static_cast<TGObjEditor *>(FMapTab->Page(tab))->CopyBmpToClipBrd();
    });
    connect(FTabPopupMenu->addAction(QStringLiteral("Сохранить  (изображение)")), &QAction::triggered, this, [this] {
        const int tab = TabOf(std::exchange(FTabMenuIndex, -1));
        if (tab >= 0 && FMapTab->Kind(tab) == TMapTabStrip::pkMap)
            SaveMapImage(static_cast<TGObjEditor *>(FMapTab->Page(tab)));
    });
    FTabPopupMenu->addSeparator();
    FTabPopupMenu->addAction(PublicAction(QStringLiteral("TabProp")));
    FMapTab->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FMapTab, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        const int index = FMapTab->tabAt(at);
        // Captured-window tabs get their own menu; the map menu below is then skipped, because
        // such a tab is not a map tab.
        if (index >= 0 && FMapTab->Kind(index) == TMapTabStrip::pkCaptured)
            ShowCapturedTabMenu(index, at);
        if (index < 0 || FMapTab->Kind(index) != TMapTabStrip::pkMap)
            return;
        FTabMenuIndex = index;
        FTabPopupMenu->exec(FMapTab->mapToGlobal(at));
        // An item that ran has taken the index; one that did not must not act later.
        FTabMenuIndex = -1;
    });
    auto *mapList = new QToolButton(centre);
    mapList->setObjectName(QStringLiteral("MapTabMapSelector"));
    mapList->setDefaultAction(PublicAction(QStringLiteral("MapSelectorView")));
    mapList->setAutoRaise(true);
    strip->addWidget(FMapTab, 1);
    strip->addWidget(mapList);
    column->addLayout(strip);

    FPanel2 = new QStackedWidget(centre);
    FPanel2->setObjectName(QStringLiteral("Panel2"));
    FMapScrollBox = new QScrollArea(FPanel2);
    FMapScrollBox->setObjectName(QStringLiteral("MapScrollBox"));
    FMapScrollBox->setFrameShape(QFrame::NoFrame);
    // Not resizable: the map widget keeps its own size and the area scrolls around it.
    FMapScrollBox->setWidgetResizable(false);
    FPanel2->addWidget(FMapScrollBox);
    FPanel3 = new TMapListPage(FPanel2);
    FPanel2->addWidget(FPanel3);
    connect(FPanel3, &TMapListPage::ShowRequested, this, [this](TGObjEditor *map) { ShowMap(map, true); });
    connect(FPanel3, &TMapListPage::EditRequested, this, [this](TGObjEditor *map) {
        ShowMap(map, true);
        // Edit shows the map first, then leaves read-only mode so that the map can be changed.
        SetROToolMode(false);
    });
    connect(FPanel3, &TMapListPage::DeleteRequested, this, &TKorvaneMainForm::DeleteMap);
    connect(FPanel3, &TMapListPage::CopyImageRequested, this, [](TGObjEditor *map) { map->CopyBmpToClipBrd(); });
    connect(FPanel3, &TMapListPage::SaveImageRequested, this, &TKorvaneMainForm::SaveMapImage);
    connect(FPanel3, &TMapListPage::PropertiesRequested, this, [this](TGObjEditor *map) {
        EditMapProperties(map);
        // The tab is updated afterwards, so its caption follows the properties just edited.
        UpdateTab(map);
    });
    column->addWidget(FPanel2, 1);
    setCentralWidget(centre);
}

void TKorvaneMainForm::CreateWelcomePage()
{
    FWelcomePage = new TWelcomePage(TProgramInfo::ProgramLinks(), FPanel2);
    FPanel2->addWidget(FWelcomePage);
    FWelcomePage->SetVersionText(QStringLiteral("Вы используете %1").arg(TProgramInfo::VersionText()));
    // Hands a start-page link the action it triggers and takes its enabled state from.
    const auto bind = [this](const char *link, QAction *action) {
        FWelcomePage->Link(QString::fromLatin1(link))->SetAction(action);
    };
    bind("WPVersionInfo", PublicAction(QStringLiteral("OnLineCheckUpdates")));
    bind("WPNewProject", FWelcomeNewProject);
    bind("WPOpenNLURL", PublicAction(QStringLiteral("mOpenNLURL")));
    bind("WPOpen", PublicAction(QStringLiteral("mOpen")));
    bind("WPSamples", FWelcomeSamples);
    bind("WPForum", PublicAction(QStringLiteral("mForum")));
    bind("WPSite", PublicAction(QStringLiteral("mWWW")));
    connect(FWelcomePage, &TWelcomePage::RecentFileClicked, this,
            [this](const QString &path) { OpenProject(path, true); });
    connect(FWelcomePage, &TWelcomePage::UrlRequested, this, [this](const QUrl &url) { OpenUrl(url.toString()); });
    connect(FWelcomePage, &TWelcomePage::LogoClicked, this, [this] { OpenUrl(TProgramInfo::ForumUrl()); });
}

void TKorvaneMainForm::CreateMenus()
{
    const auto add = [this](QMenu *menu, std::initializer_list<const char *> names) {
        for (const char *name : names)
            menu->addAction(PublicAction(QString::fromLatin1(name)));
    };
    QMenuBar *bar = menuBar();

    FFileMenu = bar->addMenu(QStringLiteral("Файл"));
    FFileMenu->setObjectName(QStringLiteral("FileMenu"));
    add(FFileMenu, {"mCreate", "mOpen", "mOpenNLURL"});
    FFileMenu->addSeparator();
    add(FFileMenu, {"NewTab", "MapAddFromFile"});
    FFileMenu->addSeparator();
    // This separator is handed to ShowInMenu as the place for the recent-file entries.
    QAction *afterRecent = FFileMenu->addSeparator();
    add(FFileMenu, {"mSave", "mSaveAs"});
    FFileMenu->addSeparator();
    add(FFileMenu, {"mProjProp"});
    FFileMenu->addSeparator();
    add(FFileMenu, {"mClose"});
    FRecentFiles->ShowInMenu(FFileMenu, afterRecent);

    QMenu *tools = bar->addMenu(QStringLiteral("Инструменты"));
    tools->setObjectName(QStringLiteral("ToolsMenu"));
    add(tools, {"mLanScan", "mNlImport"});
    tools->addSeparator();
    add(tools, {"thMonitorShow", "mapExport"});

    QMenu *settings = bar->addMenu(QStringLiteral("Настройка"));
    settings->setObjectName(QStringLiteral("SettingsMenu"));
    add(settings, {"mFileExecDlg"});
    settings->addSeparator();
    add(settings, {"mMenuEditor", "mToolEdit"});
    settings->addSeparator();
    QAction *directory = settings->addAction(QStringLiteral("Пароль каталога…"));
    directory->setObjectName(QStringLiteral("mDirectoryPassword"));
    connect(directory, &QAction::triggered, this, &TKorvaneMainForm::AskDirectoryPassword);

    QMenu *help = bar->addMenu(QStringLiteral("Справка"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    add(help, {"OnLineCheckUpdates"});
    FAutoCheckUpdate = help->addAction(QStringLiteral("Проверять обновления при запуске"));
    FAutoCheckUpdate->setObjectName(QStringLiteral("mAutoCheckUpdate"));
    FAutoCheckUpdate->setCheckable(true);
    // triggered passes the new checked state, so only the user's click writes the setting;
    // setChecked in FirstShow does not emit triggered.
    connect(FAutoCheckUpdate, &QAction::triggered, this, &TKorvaneMainForm::SetAutoCheckUpdate);
    help->addSeparator();
    QMenu *home = help->addMenu(TToolImages::Icon(TToolImages::tiWeb), QStringLiteral("Домашняя страница"));
    home->setObjectName(QStringLiteral("HomePageMenu"));
    add(home, {"mForum", "mWWW"});
    help->addSeparator();
    add(help, {"mAbout"});
}

void TKorvaneMainForm::CreateToolBars()
{
    QToolBar *file = addToolBar(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("FileToolBar"));
    file->addAction(PublicAction(QStringLiteral("NewTab")));
    QAction *open = PublicAction(QStringLiteral("mOpen"));
    file->addAction(open);
    // The Open button gets a drop-down of recent files while its main part still opens a project;
    // if the widget is not a tool button, no menu is added.
    if (auto *openButton = qobject_cast<QToolButton *>(file->widgetForAction(open))) {
        FRecentMenu = new QMenu(openButton);
        FRecentMenu->setObjectName(QStringLiteral("RecentFilesMenu"));
        FRecentFiles->ShowAsMenu(FRecentMenu);
        openButton->setMenu(FRecentMenu);
        openButton->setPopupMode(QToolButton::MenuButtonPopup);
    }
    file->addAction(PublicAction(QStringLiteral("mSave")));
    file->addSeparator();
    file->addAction(PublicAction(QStringLiteral("mROToolMode")));

    QToolBar *find = addToolBar(QStringLiteral("Поиск"));
    find->setObjectName(QStringLiteral("FindToolBar"));
    find->addAction(PublicAction(QStringLiteral("MapSelectorView")));
    find->addAction(PublicAction(QStringLiteral("ShowDBNavigator")));
    find->addAction(PublicAction(QStringLiteral("ShowSwithSnmpInfo")));
    find->addSeparator();
    FFindCombo = new TFindCombo(FFindDropDownItems, find);
    find->addWidget(FFindCombo);
    find->addAction(PublicAction(QStringLiteral("FindNext")));
    connect(FFindCombo, &TFindCombo::FindTextChanged, this, &TKorvaneMainForm::FindTextChanged);
    // Enter in the find box runs FindNext only while that command is enabled.
    connect(FFindCombo, &TFindCombo::FindRequested, this, [this] {
        QAction *findNext = PublicAction(QStringLiteral("FindNext"));
        if (findNext->isEnabled())
            findNext->trigger();
    });

    // The editing toolbars; the map editor fills them.
    FTBXDock6 = new TToolbarDock(QStringLiteral("TBXDock6"), this, Qt::TopToolBarArea);
    FTBXDock6->AddToolBar(QStringLiteral("ObjectsToolBar"), QStringLiteral("Операции с объектами"));
    FTBXDock6->AddToolBar(QStringLiteral("FontsToolBar"), QStringLiteral("Шрифты"));
    FTBXDock7 = new TToolbarDock(QStringLiteral("TBXDock7"), this, Qt::LeftToolBarArea);
    FTBXDock7->AddToolBar(QStringLiteral("IconCaptionToolBar"), QStringLiteral("Положение подписи иконок"));
    FTBXDock7->AddToolBar(QStringLiteral("AddObjectsToolBar"), QStringLiteral("Добавление объектов"));
    // Made after both docks, so that FillToolBars finds the objects toolbar at index 0 of the top
    // dock, and the icon caption toolbar at 0 and the add toolbar at 1 of the left dock.
    FEditCommands = std::make_unique<TEditCommands>(this);
    addActions(FEditCommands->Actions());
    FEditCommands->FillToolBars(*FTBXDock6, *FTBXDock7);
    // The style controls reach the map through a callback, so they always act on whichever map is
    // active at that moment.
    FStyleControls = new TStyleControls(this, *FTBXDock6, *FTBXDock7, *FEditCommands, FInternalChange,
                                        [this] { return ActiveMap(); });
    WireEditCommands();
}

void TKorvaneMainForm::CreateDocks()
{
    FConsolePanel = new QDockWidget(QStringLiteral("Вывод консоли"), this);
    FConsolePanel->setObjectName(QStringLiteral("ConsolePanel"));
    FConsoleTabs = new QTabWidget(FConsolePanel);
    FConsoleTabs->setObjectName(QStringLiteral("ConsoleTabs"));
    FConsoleTabs->setDocumentMode(true);
    auto *closeAll = new QToolButton(FConsoleTabs);
    closeAll->setObjectName(QStringLiteral("ConsoleCloseAll"));
    closeAll->setIcon(TToolImages::Icon(TToolImages::tiCloseAll));
    closeAll->setToolTip(QStringLiteral("Закрыть все закладки"));
    closeAll->setAutoRaise(true);
    connect(closeAll, &QToolButton::clicked, this, [this] {
        // removeTab does not delete the page, so each page is deleted after it leaves the tabs.
        while (FConsoleTabs->count() > 0) {
            QWidget *page = FConsoleTabs->widget(0);
            FConsoleTabs->removeTab(0);
            delete page;
        }
    });
    FConsoleTabs->setCornerWidget(closeAll, Qt::TopRightCorner);
    FConsolePanel->setWidget(FConsoleTabs);
    addDockWidget(Qt::BottomDockWidgetArea, FConsolePanel);

    CreateTemplatesPanel();
}

void TKorvaneMainForm::CreateStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    const auto item = [bar](const char *name, const QString &text, int minWidth) {
        auto *label = new QLabel(text, bar);
        label->setObjectName(QString::fromLatin1(name));
        label->setMinimumWidth(minWidth);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    FMainStatus = item("MainStatus", QString(), 120);
    // The main status is left-aligned and takes all spare width; the other items keep fixed
    // widths.
    FMainStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FMainStatus->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    FStMouse = item("stMouse", QStringLiteral("0/0"), 80);
    FStMouse->setToolTip(QStringLiteral("Положение указателя"));
    FStObjects = item("stObjects", QStringLiteral("0/0"), 80);
    FStObjects->setToolTip(QStringLiteral("Выделено / всего объектов"));
    FZoomTrack = new TZoomTrack(bar);
    // The connection text and image stay hidden until a connection state is shown.
    FStConnection = item("stConnection", QStringLiteral("В сети"), 90);
    FStConnection->hide();
    FStConnectionImage = new QLabel(bar);
    FStConnectionImage->setObjectName(QStringLiteral("stConnectionImage"));
    FStConnectionImage->hide();
    bar->addWidget(FMainStatus, 1);
    bar->addPermanentWidget(FStMouse);
    bar->addPermanentWidget(FStObjects);
    bar->addPermanentWidget(FZoomTrack);
    bar->addPermanentWidget(FStConnectionImage);
    bar->addPermanentWidget(FStConnection);
    connect(FZoomTrack, &TZoomTrack::ZoomChosen, this, &TKorvaneMainForm::ZoomChosen);
}

void TKorvaneMainForm::CreateTimers()
{
    const auto timer = [this](const char *name, int interval, bool singleShot) {
        auto *t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        t->setSingleShot(singleShot);
        return t;
    };
    FTimer1 = timer("Timer1", 1000, false);
    connect(FTimer1, &QTimer::timeout, this, &TKorvaneMainForm::Timer1Tick);
    // Single-shot: it updates the status bar once, 50 ms after it is started.
    FStatusUpdateTimer = timer("StatusUpdateTimer", 50, true);
    connect(FStatusUpdateTimer, &QTimer::timeout, this, &TKorvaneMainForm::__UpdateStatusBar);
    FOnLineUpdateTimer = timer("OnLineUpdateTimer", 2000, false);
    connect(FOnLineUpdateTimer, &QTimer::timeout, this, &TKorvaneMainForm::OnLineUpdateTimerTick);
    // Ticks every 100 ms but is not started here; each tick shows the next transfer frame.
    FNLSProgressAnimationTimer = timer("NLSProgressAnimationTimer", 100, false);
    connect(FNLSProgressAnimationTimer, &QTimer::timeout, this, &TKorvaneMainForm::ProgressAnimationTick);
    // Only these two start here; the online update timer starts in FirstShow when the automatic
    // check is on.
    FTimer1->start();
    FStatusUpdateTimer->start();
}

// ---------------------------------------------------------------------------------
// First show

void TKorvaneMainForm::showEvent(QShowEvent *event)
{
    // FirstShow runs once, before the base class shows the window.
    if (!FFirstShown) {
        FFirstShown = true;
        FirstShow();
    }
    QMainWindow::showEvent(event);
}

void TKorvaneMainForm::FirstShow()
{
    // A missing setting counts as on, because the default given is "1".
    const bool autoCheck = TSConf::Instance().GetValue(QStringLiteral("AutoCheckUpdate"), "1") == QLatin1String("1");
    FAutoCheckUpdate->setChecked(autoCheck);
    if (autoCheck) {
        StartSilentUpdateCheck();
        FOnLineUpdateTimer->start();
    }

    LoadWindowPos(this, kWndPosKey, QString());
    // The zero-delay call shows the warning only after the window is up and the event loop runs.
    QTimer::singleShot(0, this, &TKorvaneMainForm::ShowLoadWarning);

    // A project named on the command line replaces both the default project and the start page.
    if (!FCommandLineProject.isEmpty()) {
        OpenProject(FCommandLineProject, true);
        return;
    }
    LoadDefaultProject();
    ShowWelcomePage();
}

void TKorvaneMainForm::ShowLoadWarning()
{
    const QString warning = Registry::Instance().TakeLoadWarning();
    // An empty warning shows nothing.
    if (!warning.isEmpty())
        Ask(QMessageBox::Warning, kCaption, warning, QMessageBox::Ok);
}

void TKorvaneMainForm::ShowWelcomePage()
{
    // An existing start-page tab is reused; otherwise a new one is added.
    int index = FMapTab->FindPage(FWelcomePage);
    if (index < 0)
        index = AddTab(TMapTabStrip::pkWelcome, FWelcomePage, FWelcomePage, QStringLiteral("Стартовая страница"), StartPageHint(),
                       TToolImages::Icon(TToolImages::tiHome));
    const TMapTabStrip::TPageRef previous = FMapTab->Ref(FMapTab->currentIndex());
    FMapTab->setCurrentIndex(index);
    // The previous page is passed on unless it was the start page itself, in which case an empty
    // reference is passed.
    ActivePageChanged(previous.Page == FWelcomePage ? TMapTabStrip::TPageRef() : previous, index);
}

// ---------------------------------------------------------------------------------
// Tabs

int TKorvaneMainForm::AddTab(TPageKind kind, void *page, QWidget *widget, const QString &caption,
                             const QString &hint, const QIcon &icon)
{
    const int index = FMapTab->AddPage(kind, page, widget, caption, hint, icon);
    // Any other page replaces the start page; it goes once the new tab is there, so
    // the strip is never empty in between.
    if (kind == TMapTabStrip::pkWelcome)
        return index;
    const int welcome = FMapTab->FindPage(FWelcomePage);
    if (welcome >= 0)
        FMapTab->RemovePage(welcome);
    // The index is looked up again because removing the start page before the new tab shifts it:
    // start page at 0, new tab added at 1, and after the removal the new tab is at 0.
    return FMapTab->FindPage(page);
}

// ---------------------------------------------------------------------------------
// Commands, mode and status

QAction *TKorvaneMainForm::PublicAction(const QString &name) const
{
    return FCommands->Action(name);
}

const QList<QAction *> &TKorvaneMainForm::PublicActionList() const
{
    return FCommands->Actions();
}

QAction *TKorvaneMainForm::EditAction(const QString &name) const
{
    // Null until CreateToolBars has made the edit commands.
    return FEditCommands ? FEditCommands->Action(name) : nullptr;
}

QAction *TKorvaneMainForm::WelcomeNewProjectCommand() const
{
    // mCreate only when pictures are loaded and at least one map exists; a default project with
    // pictures but no maps gives NewTab, so its pictures are kept.
    const bool somethingToReplace = TGPictureList::Global().Count() > 0 && !FMaps.isEmpty();
    return PublicAction(QString::fromLatin1(somethingToReplace ? "mCreate" : "NewTab"));
}

void TKorvaneMainForm::UpdateWelcomeCommands()
{
    // The start-page action mirrors the enabled state of whichever command it would run now.
    FWelcomeNewProject->setEnabled(WelcomeNewProjectCommand()->isEnabled());
}

void TKorvaneMainForm::SetMenuHost(QObject *menuHost)
{
    FMenuHost = menuHost;
}

void TKorvaneMainForm::SetAutoCheckUpdate(bool on)
{
    TSConf::Instance().SetValue(QStringLiteral("AutoCheckUpdate"), on ? "1" : "0");
}

void TKorvaneMainForm::ProgressAnimationTick()
{
    // Frames run from tiTransferFirst to tiTransferLast; at the last frame, or any value past it,
    // the next tick starts again at the first.
    FProgressAnimationCurFrame = FProgressAnimationCurFrame >= TToolImages::tiTransferLast
                                     ? TToolImages::tiTransferFirst
                                     : FProgressAnimationCurFrame + 1;
    // Without a source, a default-made state is used.
    const TConnectionState state = FConnectionSource ? FConnectionSource() : TConnectionState();
    if (state.Bound && state.Transferring)
        ShowConnectionImage(FProgressAnimationCurFrame);
    else
        ShowConnectionState(); // the transfer is over: the state again, and the timer stops
}

void TKorvaneMainForm::OpenUrl(const QString &address)
{
    // The addresses come from the settings; only web pages are handed to the desktop,
    // never a local file or program that an edited setting could name.
    const QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    // A URL must also name a host, so a bare "http:" with nothing after it is dropped.
    if (url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        FHooks.OpenUrl(url);
}

QMessageBox::StandardButton TKorvaneMainForm::Ask(QMessageBox::Icon icon, const QString &caption,
                                                  const QString &text, QMessageBox::StandardButtons buttons)
{
    return FHooks.Ask(this, icon, caption, text, buttons);
}

// ---------------------------------------------------------------------------------
// Toolbar layout

void TKorvaneMainForm::LoadToolbars()
{
    QByteArray layout;
    // If reading fails, the current layout stays, and the mode below is still applied.
    if (Registry::Instance().ReadBinary(kToolbarsKey, kToolbarsValue, layout))
        restoreState(layout, kToolbarsVersion);
    // The layout knows nothing of the mode: the editing toolbars follow it.
    FTBXDock6->SetShown(!FROToolMode);
    FTBXDock7->SetShown(!FROToolMode);
    FShablonPanel->setVisible(!FROToolMode);
}

void TKorvaneMainForm::SaveToolbars()
{
    Registry::Instance().WriteBinary(kToolbarsKey, kToolbarsValue, saveState(kToolbarsVersion));
}

// ---------------------------------------------------------------------------------
// Shutdown

void TKorvaneMainForm::closeEvent(QCloseEvent *event)
{
    // Either step can refuse, and the window then stays open.
    if (!CloseQuery() || !CloseSequence()) {
        event->ignore();
        return;
    }
    event->accept();
    // The window is hidden before the process ends through the hooks.
    hide();
    FHooks.EndProcess();
}

bool TKorvaneMainForm::CloseQuery()
{
    // Yes saves and closes even when the save dialog is then cancelled.
    return SaveChangesFirst();
}

bool TKorvaneMainForm::CloseSequence()
{
    // Captured windows are closed before anything is saved.
    if (FWindowCapTabs)
        FWindowCapTabs->CloseAll();
    SaveToolbars();
    try {
        SaveWindowPos(this, kWndPosKey, QString());
    } catch (const EKorvaneError &error) {
        // When the placement cannot be saved, closing stops after the error is shown; the toolbar
        // layout has already been written by then.
        Ask(QMessageBox::Critical, kCaption, error.Message(), QMessageBox::Ok);
        return false;
    }
    TSConf &conf = TSConf::Instance();
    // Recent files and find history are stored only once the placement has been saved.
    conf.SetValue(QStringLiteral("FileMRU"), FRecentFiles->Files());
    conf.SetValue(QStringLiteral("FindHistory"), FFindDropDownItems.Items());
    return true;
}
