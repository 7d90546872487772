#pragma once
#include "app/TConnectionStatus.h"
#include "app/TFindHistory.h"
#include "app/TMapTabStrip.h"
#include "app/TProjectProperties.h"
#include "gobjects/TColor.h"
#include "gobjects/TGInput.h"
#include "widgets/TShellHooks.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDockWidget;
class QIODevice;
class QKeyEvent;
class QLabel;
class QMimeData;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QWheelEvent;
class TDBNavigatorFrame;
class TEditCommands;
class TAbstractGObject;
class TFindCombo;
class TGObjEditor;
class TGObjectList;
class TGPictureList;
class TMapEditMenus;
class TMapListPage;
class TMainFormServer;
class TPingScheduler;
class TProject;
class TProjectOpener;
class TProjectSaver;
class TMapSearch;
class TThreadMonitor;
class TUserCommands;
class TWindowCapTabs;
class TViewModeMenus;
class TPublicCommands;
class TStyleControls;
class TRecentFiles;
class TShablonTreeView;
class TToolbarDock;
class TWelcomePage;
class TZoomTrack;
struct TWizDlgHost;

// The program's only top-level window: menus, toolbars, the main tab strip with its
// pages, the status bar, the dockable console and templates panels, and the timers
// that drive the window while the program runs. Closing it ends the program.
class TKorvaneMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TKorvaneMainForm(QWidget *parent = nullptr);
    ~TKorvaneMainForm() override;

    // Public commands, by name without regard to case; the list in table order.
    QAction *PublicAction(const QString &name) const;
    const QList<QAction *> &PublicActionList() const;

    // The project.
    const QList<TGObjEditor *> &Maps() const { return FMaps; }
    // The map of the active tab; none when no tab is active or its page is not a map.
    TGObjEditor *ActiveMap() const;

    // Maps and their pages.
    // A hidden map editor in the scroll box, wired to the window; not yet in Maps.
    TGObjEditor *CreateMap();
    // Gives the map a tab (read-only flag set then) and activates it.
    void ShowMap(TGObjEditor *map, bool readOnly);
    TGObjEditor *FindMapByGUID(const QString &text) const;
    // A map the server sent: a new one joins the project, a replaced one refreshes.
    void AdoptDownloadedMap(TGObjEditor *map, bool isNew);
    // The inventory server session of this window.
    TMainFormServer &Server() const { return *FServer; }
    // The maps a user command's parameter names (";" or blanks between identifiers);
    // unknown ones are reported. `named` tells whether the parameter named anything.
    QList<TGObjEditor *> MapsFromParam(const QString &param, bool &named);
    void UpdateMapPrewiew();
    void ShowMapSelectorAsinc();
    void MapSelectorView();
    bool EditMapProperties(TGObjEditor *map);
    // The checked maps of the map choice dialog; `cancelled` when it was cancelled.
    QList<TGObjEditor *> ChooseMaps(bool &cancelled);
    // The map commands; `tab` is the tab the context menu was opened on, or -1 for
    // the active tab. NewTab asks for the properties only when the user asked.
    void NewTab(bool byUser);
    void DeleteTab(int tab = -1);
    void DeleteMap(TGObjEditor *map);
    void CloseTab(int tab = -1);
    void TabProp(int tab = -1);
    void SaveMapAs();
    void MapAddFromFile();
    void MapOpen(const QString &param);
    void MapExport(const QString &param);
    void SaveMapImage(TGObjEditor *map);
    TMapListPage *MapListPage() const { return FPanel3; }
    QScrollArea *MapScrollBox() const { return FMapScrollBox; }
    QAction *EditAction(const QString &name) const;

    // Find.
    QStringList MakeFindCashe(const QString &findStr) const;
    void FindNext();
    // Whether a search across the maps is still going on.
    bool FindRunning() const { return FSearch != nullptr; }
    TFindCombo *FindCombo() const { return FFindCombo; }
    QString FileName() const { return FFileName; }
    QString FileToBeOpened() const { return FFileToBeOpened; }

    // Project file: the project behind the window and its commands. Its templates,
    // pictures, menus, grouping pages, column sets, binding and properties live there;
    // the maps are Maps(), lent to the project only while it reads or writes them.
    TProject &Project() const { return *FProject; }
    TGObjectList &Shablon() const;
    // Deferred: remembers the name and opens it once the current event has finished.
    void OpenProject(const QString &fileName, bool deferred);
    // Reads a whole project from the stream's position; false when the stream is not
    // a project (nothing of it is read then). A damaged project raises EKorvaneError
    // after the window has been put right, keeping the maps read before the damage.
    bool LoadProjectFromStream(QIODevice &stream, bool showMapList);
    // Project files of this many bytes on are read and written in slices, behind a
    // progress bar; smaller ones at once.
    void SetLargeProjectBytes(qint64 bytes) { FLargeProjectBytes = bytes; }
    // Whether a project file is still being read, or written.
    bool Opening() const { return FOpening != nullptr; }
    bool Saving() const { return FSaving != nullptr; }
    // The project commands; a non-empty parameter (a user command's) replaces the dialog.
    void mCreate();
    void mOpen(const QString &param = QString());
    void mSave();
    void mSaveAs(const QString &param = QString());
    // Copies the project file as it is on disk into the backup folder.
    void DoBackUp();

    // Status bar and commands.
    void UpdateStatusBar();
    void __UpdateStatusBar();
    void UpdateActions();
    bool ROToolMode() const { return FROToolMode; }
    void SetROToolMode(bool readOnly);
    // Change notification of the picture store, the maps and the menu holder.
    void OnStateChanged();
    void SetMenuHost(QObject *menuHost);
    TUserCommands *UserCommands() const { return FUserCommands; }
    TWindowCapTabs *WindowCapTabs() const { return FWindowCapTabs; }

    // The toolbar layout under Software\Halvo\korvane\Toolbars.
    void LoadToolbars();
    void SaveToolbars();

    // The first command-line argument; opened at first show instead of the start page.
    void SetCommandLineProject(const QString &fileName) { FCommandLineProject = fileName; }
    TShellHooks &Hooks() { return FHooks; }

    const TRecentFiles &RecentFiles() const { return *FRecentFiles; }
    const TFindHistory &FindDropDownItems() const { return FFindDropDownItems; }
    TWelcomePage *WelcomePage() const { return FWelcomePage; }
    TMapTabStrip *MapTab() const { return FMapTab; }
    // Style controls of the editing toolbars.
    TStyleControls *StyleControls() const { return FStyleControls; }

    // Pictures and project properties (TKorvaneMainFormDialogs.cpp).
    // The picture chooser over a store; the chosen index or -1.
    int ChoosePicture(TGPictureList &store);
    // goAddIcon / goAddImage: an icon or a picture object with a chosen picture,
    // waiting on the active map for the click that places it.
    void AddIconCommand();
    void AddImageCommand();
    // The GUIDs of the pictures the maps and the templates use.
    QStringList UsedPictureGUIDs() const;
    // mProjProp: the project properties dialog; confirmed changes enable mSave.
    void ProjProp();
    TProjectProperties ProjectProperties() const;
    void SetProjectProperties(const TProjectProperties &properties);
    TProjectStatistics ProjectStatistics() const;
    // The shadow colour of the look toolbar; picture objects are framed unless it is
    // clNone, and always when there is no source.
    std::function<TColor()> ShadowColorSource;

    // Switch ports and the scanner (TKorvaneMainFormNetinfo.cpp).
    // ShowSwithSnmpInfo: the switch view's tab, added on first use.
    void ShowSwithSnmpInfo();
    QWidget *SwithPortInfo() const { return FSwithPortInfo; }
    // mLanScan: the scanner wizard, when the project has templates.
    void LanScan();
    // mNlImport: the server query import wizard, likewise.
    void NlImport();

    // Ping engine, view mode menus and status (engine area).
    TPingScheduler &PingScheduler() const { return *FPingScheduler; }
    // The environment variable KORVANE_PING_ENGINE=off keeps the engine suspended
    // whatever page is active (window tests whose maps hold real addresses).
    static bool PingEngineEnabled();
    // Opens "Активные потоки"; the command stays disabled while it is shown.
    void ThMonitorShow();
    TThreadMonitor *ThreadMonitorWindow() const;
    // The user menus and toolbars behind the map context menu and view mode keys.
    TViewModeMenus &ViewModeMenus() const { return *FViewModeMenus; }
    QMenu *MapPopup() const { return FMapPopup; }
    // Edit mode's own map context menu (a right click in edit mode).
    void SetEditModeMapMenu(std::function<void(TGObjEditor *, const QPoint &)> handler)
    {
        FEditModeMapMenu = std::move(handler);
    }
    // Sources the status bar asks for the database navigator's selection (selected,
    // rows) and the inventory server's state; without them the items stay empty.
    void SetNavigatorSelectionSource(std::function<std::pair<int, int>()> source)
    {
        FNavigatorSelection = std::move(source);
    }
    void SetConnectionSource(std::function<TConnectionState()> source) { FConnectionSource = std::move(source); }

    // Edit-mode context menus and templates (TKorvaneMainFormTemplates.cpp).
    TShablonTreeView *ShablonTreeView() const { return FShablonTreeView; }
    TMapEditMenus *MapEditMenus() const { return FMapEditMenus; }
    // Template drops on a map (map coordinates): accepted only for a row of this
    // window's templates panel over a map open for editing; a drop places a copy.
    bool TemplateDragOver(TGObjEditor *map, const QMimeData *data) const;
    bool TemplateDrop(TGObjEditor *map, const QMimeData *data, QPoint pt);
    // goAddToTemplate and goExchange on a map.
    void AddToTemplate(TGObjEditor *map);
    void ExchangeTemplate(TGObjEditor *map);
    // "Свойства" and "Удалить" of the templates panel, for the selected template.
    void EditTemplateProperties();
    void DeleteTemplate();

signals:
    void StatusBarRefreshed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The map wizards (TKorvaneMainFormNetinfo.cpp).
    bool HasTemplatesOrSays();
    TWizDlgHost WizardHost();
    // Creation, in order.
    void CreateCommands();
    void CreateCentre();
    void CreateMenus();
    void CreateToolBars();
    void CreateDocks();
    void CreateStatusBar();
    void CreateTimers();
    void CreateWelcomePage();
    void CreateTemplatesPanel();
    void CreateMapEditMenus();
    // First show, in order.
    void FirstShow();
    void ShowLoadWarning();

    using TPageKind = TMapTabStrip::TPageKind;
    int AddTab(TPageKind kind, void *page, QWidget *widget, const QString &caption, const QString &hint,
               const QIcon &icon);
    void ShowWelcomePage();
    void ActivePageChanged(const TMapTabStrip::TPageRef &previous, int index);
    void PageRemoved(const TMapTabStrip::TPageRef &page, int remaining);
    void PutInScrollBox(TGObjEditor *map);
    int TabOf(int tab) const;
    void UpdateTab(TGObjEditor *map);
    void RunEditCommand(const QString &name);
    // Object properties (TKorvaneMainFormObjProps.cpp): edPlainText on the focused object.
    void EditObjectProperties(TGObjEditor *map);
    // The properties window for any object, its map (if any) taking the undo step.
    bool EditObject(TAbstractGObject &object, TGObjEditor *map);
    void WireEditCommands();
    void ZoomChosen(int percent);
    void EnableSave();
    void WireDialogCommands();
    void WireNetinfoCommands();
    QPointer<QWidget> FSwithPortInfo;
    // The inventory database page (TKorvaneMainFormNavigator.cpp).
    void WireNavigatorCommands();
    void ShowDBNavigator();
    void NavigatorProjectOpened();
    QPointer<TDBNavigatorFrame> FDBNavigator;
    void ReresolvePictures();

    // Project file.
    void CreateProject();
    bool SaveChangesFirst();
    void SetProjectName(const QString &fileName);
    void FreeMaps();
    void LendMapsToProject();
    void TakeMapsFromProject();
    void FillShablonTree();
    void ProjectFileRead(TProjectOpener *opener, const QString &fullName);
    void CancelOpening(TProjectOpener *opener);
    void ProjectFileWritten(TProjectSaver *saver);
    void FindFinished(TMapSearch *search, TGObjEditor *map, int found);
    // Frees the open maps and lets read() fill the project, then shows what it holds.
    void TakeReadProject(const std::function<void()> &read, bool showMapList);
    void ForgetPictureChanges();
    void ProjectSaved();
    void ShowMessages(const QString &caption, const QStringList &messages);

    bool CloseQuery();
    bool CloseSequence();
    QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const QString &caption, const QString &text,
                                    QMessageBox::StandardButtons buttons);

    QAction *WelcomeNewProjectCommand() const;
    void UpdateWelcomeCommands();
    void FindTextChanged(const QString &text);
    void ScrollToSelection(TGObjEditor *map);
    void OpenUrl(const QString &address);
    void SetAutoCheckUpdate(bool on);
    // "Пароль каталога…": the directory account and its password for this run (or kept).
    void AskDirectoryPassword();
    // The projects that come with the program (TKorvaneMainFormDefaults.cpp).
    void LoadDefaultProject();
    void OpenSamples();
    // The update check (TKorvaneMainFormUpdates.cpp).
    void WireUpdater();
    void StartSilentUpdateCheck();
    void OnLineUpdateTimerTick();
    void ProgressAnimationTick();

    // Ping engine, view mode menus and status (engine area).
    void CreateEngine();
    void Timer1Tick();
    void SyncEngineMap();
    void WatchMapForEngine(TGObjEditor *map);
    void MapMouseUp(TGObjEditor *map, int button, int x, int y);
    void MapDoubleClick(TGObjEditor *map);
    bool MapWheel(TGObjEditor *map, QWheelEvent *event);
    bool MapDeleteKey(TGObjEditor *map, QKeyEvent *event);
    bool ViewModeShortcut(QKeyEvent *event);
    void CreateViewModeMenus();
    // User commands, menus, toolbars and console tabs (TKorvaneMainFormCommands.cpp).
    void CreateUserCommands();
    // Programs captured into tabs (TKorvaneMainFormCapture.cpp).
    void CreateWindowCapture();
    std::function<void(QWidget *, std::function<void(const QString &)>)> WindowClassPicker();
    void ShowCapturedTabMenu(int index, const QPoint &at);
    void WatchMapForCommands(TGObjEditor *map);
    void RebuildUserToolBars();
    TPingScheduler *FPingScheduler = nullptr; // a child of the window
    QPointer<QWidget> FThreadMonitorWindow;
    std::unique_ptr<TViewModeMenus> FViewModeMenus;
    QMenu *FMapPopup = nullptr;
    std::function<void(TGObjEditor *, const QPoint &)> FEditModeMapMenu;
    std::function<std::pair<int, int>()> FNavigatorSelection;
    std::function<TConnectionState()> FConnectionSource;
    void ShowConnectionState();
    void ShowConnectionImage(int Image);

    TShellHooks FHooks;
    std::unique_ptr<TPublicCommands> FCommands;
    std::unique_ptr<TEditCommands> FEditCommands;
    // Style controls of the editing toolbars (owned by the window).
    TStyleControls *FStyleControls = nullptr;
    std::optional<QStringList> FFindCashe;
    QByteArray FGObjClipBrd;
    QMenu *FTabPopupMenu = nullptr;
    int FTabMenuIndex = -1;
    TMapListPage *FPanel3 = nullptr;
    TRecentFiles *FRecentFiles = nullptr;
    TFindHistory FFindDropDownItems;
    QList<TGObjEditor *> FMaps;
    std::unique_ptr<TProject> FProject;
    // Editors made while a project is read, the one whose stream broke off among them.
    QList<QPointer<TGObjEditor>> FMapsBeingRead;
    qint64 FLargeProjectBytes = 4 * 1024 * 1024;
    TProjectOpener *FOpening = nullptr;
    TProjectSaver *FSaving = nullptr;
    TMapSearch *FSearch = nullptr;
    QPointer<QObject> FMenuHost;
    TUserCommands *FUserCommands = nullptr;
    TWindowCapTabs *FWindowCapTabs = nullptr;
    QString FFileName;
    QString FFileToBeOpened;
    QString FCommandLineProject;
    bool FROToolMode = false;
    bool FIsInternalROChange = false;
    bool FInternalChange = false;
    bool FFirstShown = false;
    bool FSaveWanted = false;
    int FProgressAnimationCurFrame = 119;

    TMapTabStrip *FMapTab = nullptr;
    QStackedWidget *FPanel2 = nullptr;
    QScrollArea *FMapScrollBox = nullptr;
    TWelcomePage *FWelcomePage = nullptr;
    QMenu *FFileMenu = nullptr;
    QMenu *FRecentMenu = nullptr;
    QAction *FAutoCheckUpdate = nullptr;
    QAction *FWelcomeNewProject = nullptr;
    QAction *FWelcomeSamples = nullptr;
    TFindCombo *FFindCombo = nullptr;
    TToolbarDock *FTBXDock6 = nullptr;
    TToolbarDock *FTBXDock7 = nullptr;
    QDockWidget *FConsolePanel = nullptr;
    QTabWidget *FConsoleTabs = nullptr;
    QDockWidget *FShablonPanel = nullptr;
    TShablonTreeView *FShablonTreeView = nullptr;
    // Edit-mode context menus and templates.
    TMapEditMenus *FMapEditMenus = nullptr;
    QLabel *FMainStatus = nullptr;
    QLabel *FStMouse = nullptr;
    QLabel *FStObjects = nullptr;
    TZoomTrack *FZoomTrack = nullptr;
    QLabel *FStConnection = nullptr;
    QLabel *FStConnectionImage = nullptr; // the picture of the connection item
    QTimer *FTimer1 = nullptr;
    QTimer *FStatusUpdateTimer = nullptr;
    QTimer *FOnLineUpdateTimer = nullptr;
    QTimer *FNLSProgressAnimationTimer = nullptr;
    // Last, so it goes first: its workers are cut off before the maps go.
    std::unique_ptr<TMainFormServer> FServer;
};
