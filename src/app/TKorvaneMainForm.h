#pragma once
#include "app/TFindHistory.h"
#include "app/TMapTabStrip.h"
#include "app/TShellHooks.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QDockWidget;
class QIODevice;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class TFindCombo;
class TGObjEditor;
class TPublicCommands;
class TRecentFiles;
class TToolbarDock;
class TWelcomePage;
class TZoomTrack;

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
    QString FileName() const { return FFileName; }
    QString FileToBeOpened() const { return FFileToBeOpened; }
    // Deferred: remembers the name and opens it once the current event has finished.
    void OpenProject(const QString &fileName, bool deferred);
    // Reads a whole project from the start of the stream; false when the stream is not
    // a project (nothing of it is read then).
    bool LoadProjectFromStream(QIODevice &stream, bool showMapList);

    // Status bar and commands.
    void UpdateStatusBar();
    void __UpdateStatusBar();
    void UpdateActions();
    bool ROToolMode() const { return FROToolMode; }
    void SetROToolMode(bool readOnly);
    // Change notification of the picture store, the maps and the menu holder.
    void OnStateChanged();
    void SetMenuHost(QObject *menuHost);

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

signals:
    void StatusBarRefreshed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Creation, in order.
    void CreateCommands();
    void CreateCentre();
    void CreateMenus();
    void CreateToolBars();
    void CreateDocks();
    void CreateStatusBar();
    void CreateTimers();
    void CreateWelcomePage();
    // First show, in order.
    void FirstShow();
    void ShowLoadWarning();

    using TPageKind = TMapTabStrip::TPageKind;
    int AddTab(TPageKind kind, void *page, QWidget *widget, const QString &caption, const QString &hint,
               const QIcon &icon);
    void ShowWelcomePage();
    void ActiveTabChanged(int index);

    bool CloseQuery();
    bool CloseSequence();
    QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const QString &caption, const QString &text,
                                    QMessageBox::StandardButtons buttons);

    QAction *WelcomeNewProjectCommand() const;
    void UpdateWelcomeCommands();
    void FindTextChanged(const QString &text);
    void FindNext();
    void OpenUrl(const QString &address);
    void SetAutoCheckUpdate(bool on);
    void OnLineUpdateTimerTick();
    void ProgressAnimationTick();

    TShellHooks FHooks;
    std::unique_ptr<TPublicCommands> FCommands;
    TRecentFiles *FRecentFiles = nullptr;
    TFindHistory FFindDropDownItems;
    QList<TGObjEditor *> FMaps;
    QPointer<QObject> FMenuHost;
    QString FFileName;
    QString FFileToBeOpened;
    QString FCommandLineProject;
    bool FROToolMode = false;
    bool FIsInternalROChange = false;
    bool FInternalChange = false;
    bool FFirstShown = false;
    int FProgressAnimationCurFrame = 0;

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
    QTreeWidget *FShablonTreeView = nullptr;
    QLabel *FMainStatus = nullptr;
    QLabel *FStMouse = nullptr;
    QLabel *FStObjects = nullptr;
    TZoomTrack *FZoomTrack = nullptr;
    QLabel *FStConnection = nullptr;
    QTimer *FTimer1 = nullptr;
    QTimer *FStatusUpdateTimer = nullptr;
    QTimer *FOnLineUpdateTimer = nullptr;
    QTimer *FNLSProgressAnimationTimer = nullptr;
};
