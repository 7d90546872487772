/*
 * Drives the main window through its actions, start-page links and stored settings, and checks
 * what a user would see. The tests cover the start tab, menus, toolbars, the recent-file and find
 * lists, the close question, status-bar refreshes and edit mode. Each window comes from MakeForm,
 * so questions, opened addresses and process ends land in Asked, Opened and Ended. Settings are
 * seeded in TSConf before the window is made, and the tests expect the window to pick them up as
 * it starts. Settle lets queued opens and timers run before the checks.
 */
#include "MainFormFixture.h"

#include "app/TFindCombo.h"
#include "app/TRecentFiles.h"
#include "app/TWelcomeLink.h"
#include "app/TWelcomePage.h"
#include "app/TZoomTrack.h"
#include "core/TSConf.h"
#include "platform/Registry.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

const QString kAlpha = QStringLiteral("/srv/maps/alpha.net");
const QString kBeta = QStringLiteral("/srv/maps/beta.net");

// Reads a list straight from TSConf, without going through the window, so a test can see what a
// close wrote.
QStringList Setting(const QString &name)
{
    return TSConf::Instance().GetValue(name, static_cast<const QStringList *>(nullptr));
}

// Each entry is "text|status tip", so one comparison checks both the short caption and the full
// path of a recent-file item.
QStringList ActionTexts(const QMenu *menu, const QString &prefix)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (action->objectName().startsWith(prefix))
            texts.append(action->text() + QLatin1Char('|') + action->statusTip());
    return texts;
}

} // namespace

// With no settings, the window opens in view mode with only the start page. Save is disabled and
// the edit-mode toggle is off and disabled because there is no map. The editing toolbars and both
// panels start hidden.
TEST_F(MainFormTest, StartsInViewModeWithTheStartPageAsTheOnlyTab)
{
    auto form = MakeForm();
    form->show();
    Settle();

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Korvane"));
    QTabBar *tabs = form->MapTab();
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Стартовая страница"));
    EXPECT_EQ(tabs->tabToolTip(0),
              QStringLiteral("Стартовая страница\nПозволяет открыть существующий проект или создать новый."));
    EXPECT_EQ(form->MapTab()->Kind(0), TMapTabStrip::pkWelcome);
    EXPECT_EQ(form->MapTab()->PageWidget(0), form->WelcomePage());
    EXPECT_TRUE(form->WelcomePage()->isVisible());
    EXPECT_EQ(form->ActiveMap(), nullptr);
    EXPECT_TRUE(form->ROToolMode());
    EXPECT_FALSE(form->PublicAction(QStringLiteral("mSave"))->isEnabled());
    EXPECT_FALSE(form->PublicAction(QStringLiteral("mROToolMode"))->isEnabled());
    EXPECT_FALSE(form->PublicAction(QStringLiteral("mROToolMode"))->isChecked());
    for (const char *bar : {"ObjectsToolBar", "FontsToolBar", "IconCaptionToolBar"})
        EXPECT_TRUE(form->findChild<QToolBar *>(QString::fromLatin1(bar))->isHidden()) << bar;
    EXPECT_TRUE(form->findChild<QToolBar *>(QStringLiteral("FileToolBar"))->isVisible());
    EXPECT_TRUE(form->findChild<QDockWidget *>(QStringLiteral("ConsolePanel"))->isHidden());
    EXPECT_TRUE(form->findChild<QDockWidget *>(QStringLiteral("ShablonPanel"))->isHidden());
    // After start the environment variable named korvane holds the program's own path.
    EXPECT_EQ(qEnvironmentVariable("korvane"), QCoreApplication::applicationFilePath());
    EXPECT_EQ(form->WelcomePage()->Link(QStringLiteral("WPVersionInfo"))->text(),
              QStringLiteral("Вы используете Korvane v1.0 beta 1"));
    EXPECT_TRUE(Asked.isEmpty()) << Asked.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainFormTest, RecentFilesListNewestOnTopAndStartPageShowsOldestFirst)
{
    // FileMRU is stored newest first, so the menus number alpha as &1, while the start page lists
    // the oldest first.
    TSConf::Instance().SetValue(QStringLiteral("FileMRU"), QStringList{kAlpha, kBeta});
    auto form = MakeForm();
    form->show();
    Settle();

    const QStringList expected{QStringLiteral("&1 alpha.net|") + kAlpha, QStringLiteral("&2 beta.net|") + kBeta};
    EXPECT_EQ(ActionTexts(Menu(*form, "FileMenu"), QStringLiteral("RecentFile")), expected);
    EXPECT_EQ(ActionTexts(Menu(*form, "RecentFilesMenu"), QStringLiteral("RecentFile")), expected);

    TWelcomePage *page = form->WelcomePage();
    EXPECT_EQ(page->Link(QStringLiteral("ReFile1"))->toolTip(), kBeta);
    EXPECT_EQ(page->Link(QStringLiteral("ReFile1"))->text(), kBeta);
    EXPECT_EQ(page->Link(QStringLiteral("ReFile2"))->toolTip(), kAlpha);
    EXPECT_TRUE(page->Link(QStringLiteral("ReFile1"))->isVisible());
    EXPECT_TRUE(page->Link(QStringLiteral("ReFile2"))->isVisible());
    // With two stored paths, the third and fourth link slots stay hidden.
    EXPECT_FALSE(page->Link(QStringLiteral("ReFile3"))->isVisible());
    EXPECT_FALSE(page->Link(QStringLiteral("ReFile4"))->isVisible());

    // A click opens the link's path after the click has finished; the file is gone.
    QTest::mouseClick(page->Link(QStringLiteral("ReFile1")), Qt::LeftButton);
    // Nothing has been asked yet, which shows the open runs later, not inside the click.
    EXPECT_TRUE(Asked.isEmpty());
    Settle();
    EXPECT_EQ(form->FileToBeOpened(), kBeta);
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Ошибка открытия файла|Файл не найден")});
}

// The start page shortens a long path to fit RecentCaptionWidth in the link's font, keeping the
// file name at the end. The tooltip keeps the full path. The link text is already set before the
// window is shown.
TEST_F(MainFormTest, LongRecentPathIsShortenedOnTheStartPageOnly)
{
    const QString deep = QStringLiteral("/home/anna/projects/networks/branch-offices/north/plant.net");
    TSConf::Instance().SetValue(QStringLiteral("FileMRU"), QStringList{deep});
    auto form = MakeForm();
    TWelcomeLink *link = form->WelcomePage()->Link(QStringLiteral("ReFile1"));
    EXPECT_EQ(link->toolTip(), deep);
    EXPECT_TRUE(link->text().contains(QStringLiteral("...")));
    EXPECT_TRUE(link->text().endsWith(QStringLiteral("/plant.net")));
    EXPECT_LE(link->fontMetrics().horizontalAdvance(link->text()), TWelcomePage::RecentCaptionWidth);
}

TEST_F(MainFormTest, AutoCheckUpdateSettingDrivesTheMenuItem)
{
    struct Case
    {
        const char *stored;
        bool checked;
    } cases[] = {{"1", true}, {"0", false}, {"yes", false}, {nullptr, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        if (c.stored)
            TSConf::Instance().SetValue(QStringLiteral("AutoCheckUpdate"), c.stored);
        else
            TSConf::Instance().Delete(QStringLiteral("AutoCheckUpdate"));
        auto form = MakeForm();
        form->show();
        Settle();
        auto *item = form->findChild<QAction *>(QStringLiteral("mAutoCheckUpdate"));
        EXPECT_EQ(item->isChecked(), c.checked);
        EXPECT_EQ(form->findChild<QTimer *>(QStringLiteral("OnLineUpdateTimer"))->isActive(), c.checked);
    }

    // The value starts at "0", and each trigger flips it and writes it both to TSConf and under
    // kConfigKey in the Registry, giving 1, 0, 1.
    TSConf::Instance().SetValue(QStringLiteral("AutoCheckUpdate"), "0");
    auto form = MakeForm();
    form->show();
    auto *item = form->findChild<QAction *>(QStringLiteral("mAutoCheckUpdate"));
    for (const char *expected : {"1", "0", "1"}) {
        item->trigger();
        EXPECT_EQ(TSConf::Instance().GetValue(QStringLiteral("AutoCheckUpdate"), ""), QLatin1String(expected));
        QString stored;
        EXPECT_TRUE(Registry::Instance().ReadString(kConfigKey, QStringLiteral("AutoCheckUpdate"), stored));
        EXPECT_EQ(stored, QLatin1String(expected));
    }
}

TEST_F(MainFormTest, CloseStoresTheWindowStateAndANewWindowRestoresIt)
{
    TSConf::Instance().SetValue(QStringLiteral("FileMRU"), QStringList{kAlpha, kBeta});
    TSConf::Instance().SetValue(QStringLiteral("FindHistory"), QStringList{QStringLiteral("gateway")});
    auto first = MakeForm();
    first->show();
    Settle();
    first->setGeometry(37, 41, 640, 480);
    first->findChild<QToolBar *>(QStringLiteral("FindToolBar"))->hide();
    auto *find = first->findChild<TFindCombo *>(QStringLiteral("FindCombo"));
    find->lineEdit()->setText(QStringLiteral("srv-01"));
    first->PublicAction(QStringLiteral("FindNext"))->trigger();
    // The settings are written by the close, not before.
    TSConf::Instance().SetValue(QStringLiteral("FileMRU"), QStringList());
    TSConf::Instance().SetValue(QStringLiteral("FindHistory"), QStringList());
    const QRect placed = first->geometry();

    EXPECT_TRUE(first->close());
    EXPECT_EQ(Ended, 1);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(Setting(QStringLiteral("FileMRU")), (QStringList{kAlpha, kBeta}));
    // FindNext put "srv-01" on top of the stored "gateway".
    EXPECT_EQ(Setting(QStringLiteral("FindHistory")), (QStringList{QStringLiteral("srv-01"), QStringLiteral("gateway")}));
    QByteArray blob;
    // Close writes the toolbar layout as a non-empty binary value and the window place under
    // FormsPositions, keyed by the class name.
    EXPECT_TRUE(Registry::Instance().ReadBinary(kToolbarsKey, QStringLiteral("Layout"), blob));
    EXPECT_FALSE(blob.isEmpty());
    EXPECT_TRUE(Registry::Instance().ReadBinary(kWndPosKey + QStringLiteral("\\FormsPositions"),
                                                QStringLiteral("TKorvaneMainForm"), blob));

    auto second = MakeForm();
    second->show();
    Settle();
    EXPECT_TRUE(second->findChild<QToolBar *>(QStringLiteral("FindToolBar"))->isHidden());
    EXPECT_TRUE(second->findChild<QToolBar *>(QStringLiteral("FileToolBar"))->isVisible());
    // The second window gets back the place, the hidden find toolbar and both lists. Its find box
    // holds the two items but starts with empty text.
    EXPECT_EQ(second->geometry(), placed);
    EXPECT_EQ(second->RecentFiles().Files(), (QStringList{kAlpha, kBeta}));
    EXPECT_EQ(second->FindDropDownItems().Items(), (QStringList{QStringLiteral("srv-01"), QStringLiteral("gateway")}));
    auto *find2 = second->findChild<TFindCombo *>(QStringLiteral("FindCombo"));
    ASSERT_EQ(find2->count(), 2);
    EXPECT_EQ(find2->itemText(0), QStringLiteral("srv-01"));
    EXPECT_TRUE(find2->currentText().isEmpty());
}

TEST_F(MainFormTest, CloseQueryOnUnsavedChanges)
{
    struct Case
    {
        QMessageBox::StandardButton answer;
        bool closes;
        int saves;
    } cases[] = {{QMessageBox::Cancel, false, 0}, {QMessageBox::No, true, 0}, {QMessageBox::Yes, true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        Asked.clear();
        Ended = 0;
        Answer = c.answer;
        auto form = MakeForm();
        form->show();
        Settle();
        QAction *save = form->PublicAction(QStringLiteral("mSave"));
        // An enabled mSave is what makes close ask the question.
        save->setEnabled(true);
        int saves = 0;
        QObject::connect(save, &QAction::triggered, [&saves] { ++saves; });

        EXPECT_EQ(form->close(), c.closes);
        EXPECT_EQ(Asked, QStringList{QStringLiteral("Сохранение проекта|Текущий проект был изменен, сохранить?")});
        EXPECT_EQ(form->isVisible(), !c.closes);
        EXPECT_EQ(Ended, c.closes ? 1 : 0);
        EXPECT_EQ(saves, c.saves);
    }

    // Nothing to save: no question.
    Asked.clear();
    auto form = MakeForm();
    form->show();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(Asked.isEmpty());
}

TEST_F(MainFormTest, StatusBarRefreshesAreCoalesced)
{
    auto form = MakeForm();
    // With Timer1 stopped, the only refreshes counted are the ones the test asks for; Settle(150)
    // lets the refresh scheduled at creation pass first.
    form->findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
    form->show();
    Settle(150); // the refresh scheduled at creation
    int refreshes = 0;
    QObject::connect(form.get(), &TKorvaneMainForm::StatusBarRefreshed, [&refreshes] { ++refreshes; });

    for (int i = 0; i < 10; ++i)
        form->UpdateStatusBar();
    // Ten requests emit nothing at once and a single StatusBarRefreshed after the delay.
    EXPECT_EQ(refreshes, 0);
    Settle(200);
    EXPECT_EQ(refreshes, 1);

    // Without a map the zoom control snaps back and the counters stay at zero.
    auto *zoom = form->findChild<TZoomTrack *>(QStringLiteral("ZoomTrack"));
    // Without a map the slider goes back to 100, and the move schedules one more refresh, so the
    // count reaches 2.
    zoom->findChild<QSlider *>()->setValue(200);
    EXPECT_EQ(zoom->Position(), 100);
    Settle(200);
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("stObjects"))->text(), QStringLiteral("0/0"));
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("stMouse"))->text(), QStringLiteral("0/0"));
    EXPECT_FALSE(form->findChild<QLabel *>(QStringLiteral("stConnection"))->isVisible());
}

TEST_F(MainFormTest, MenusHoldThePublicCommandsAndThoseWithoutASubsystemAreDisabled)
{
    TSConf::Instance().SetValue(QStringLiteral("FileMRU"), QStringList());
    // Each menu's named items are checked in order. Twenty-five of the 31 public actions are
    // enabled; the other six are disabled.
    auto form = MakeForm();
    EXPECT_EQ(MenuCommands(Menu(*form, "FileMenu")),
              QStringList({"mCreate", "mOpen", "mOpenNLURL", "NewTab", "MapAddFromFile", "mSave", "mSaveAs",
                           "mProjProp", "mClose"}));
    EXPECT_EQ(MenuCommands(Menu(*form, "ToolsMenu")),
              QStringList({"mLanScan", "mNlImport", "thMonitorShow", "mapExport", "mapExportVector"}));
    EXPECT_EQ(MenuCommands(Menu(*form, "SettingsMenu")),
              QStringList({"mFileExecDlg", "mMenuEditor", "mToolEdit", "mDirectoryPassword"}));
    EXPECT_EQ(MenuCommands(Menu(*form, "HelpMenu")),
              QStringList({"OnLineCheckUpdates", "mAutoCheckUpdate", "mAbout"}));
    EXPECT_EQ(MenuCommands(Menu(*form, "HomePageMenu")), QStringList({"mForum", "mWWW"}));
    EXPECT_EQ(Menu(*form, "HomePageMenu")->title(), QStringLiteral("Домашняя страница"));

    EXPECT_EQ(form->PublicActionList().size(), 31);
    QStringList enabled;
    for (const QAction *action : form->PublicActionList())
        if (action->isEnabled())
            enabled.append(action->objectName());
    EXPECT_EQ(enabled, QStringList({"mCreate", "mOpen", "mOpenNLURL", "mSaveAs", "mProjProp", "mClose", "NewTab", "DeleteTab",
                                     "TabProp", "CloseTab", "SaveMapAs", "MapAddFromFile", "MapSelectorView",
                                     "mapExport", "mapOpen", "mLanScan", "ShowSwithSnmpInfo", "thMonitorShow",
                                     "mFileExecDlg", "mMenuEditor", "mToolEdit", "mCloseConsoleTab", "mForum", "mWWW",
                                     "mAbout"}));

    struct Command
    {
        const char *name, *caption, *shortcut, *keyword;
    } commands[] = {
        {"mCreate", "Новый проект", "Ctrl+N", ""},
        {"mOpen", "Открыть проект", "Ctrl+O", "Имя файла существующего проекта"},
        {"mClose", "Выход", "Alt+F4", ""},
        {"mROToolMode", "Разрешить редактирование", "F10", ""},
        {"FindNext", "Поиск", "F3", "Строка для поиска"},
        {"mCloseConsoleTab", "Закрыть все приложения", "Alt+X", ""},
        {"ShowSwithSnmpInfo", "SNMP информация", "", "Адрес опрашиваемого устройства"},
    };
    for (const Command &c : commands) {
        SCOPED_TRACE(c.name);
        // The upper-cased name still finds the action, so PublicAction matches names without
        // regard to case. An empty shortcut means no key is bound, and whatsThis holds the keyword
        // text.
        QAction *action = form->PublicAction(QString::fromLatin1(c.name).toUpper());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->objectName(), QLatin1String(c.name));
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut)));
        EXPECT_EQ(action->whatsThis(), QString::fromUtf8(c.keyword));
    }

    // Start-page links follow their commands.
    TWelcomePage *page = form->WelcomePage();
    EXPECT_TRUE(page->Link(QStringLiteral("WPOpen"))->isEnabled());
    // Without maps the link adds the first map to the project at hand.
    EXPECT_TRUE(page->Link(QStringLiteral("WPNewProject"))->isEnabled());
    EXPECT_TRUE(page->Link(QStringLiteral("WPSamples"))->isEnabled());
    EXPECT_TRUE(page->Link(QStringLiteral("WPForum"))->isEnabled());
}

TEST_F(MainFormTest, ForumSiteAndProgramLinksOpenTheirConfiguredAddresses)
{
    TSConf::Instance().SetValue(QStringLiteral("ForumURL"), "https://forum.example.test/");
    TSConf::Instance().SetValue(QStringLiteral("HomePageURL"), "https://www.example.test/");
    // The ProgramLink2 value is split at the bar: the part before it becomes the link's caption
    // and the part after it the address.
    TSConf::Instance().SetValue(QStringLiteral("ProgramLink2"), "Другая программа|https://other.example.test/");
    auto form = MakeForm();
    form->show();
    Settle();
    form->PublicAction(QStringLiteral("mForum"))->trigger();
    form->PublicAction(QStringLiteral("mWWW"))->trigger();
    TWelcomePage *page = form->WelcomePage();
    QTest::mouseClick(page->Link(QStringLiteral("WPSite")), Qt::LeftButton);
    TWelcomeLink *program = page->Link(QStringLiteral("WPProgram2"));
    EXPECT_EQ(program->text(), QStringLiteral("Другая программа"));
    QTest::mouseClick(program, Qt::LeftButton);
    QTest::mouseClick(page->Link(QStringLiteral("WPLogo")), Qt::LeftButton);
    // The expected order follows the calls: forum action, site action, site link, program link,
    // then the logo, which opens the forum address.
    EXPECT_EQ(Opened, (QList<QUrl>{QUrl("https://forum.example.test/"), QUrl("https://www.example.test/"),
                                   QUrl("https://www.example.test/"), QUrl("https://other.example.test/"),
                                   QUrl("https://forum.example.test/")}));

    // Only web pages are opened, whatever the settings name.
    Opened.clear();
    // A local file address, a bare path, a script address and an empty value all fail to reach
    // OpenUrl.
    for (const char *address : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", ""}) {
        TSConf::Instance().SetValue(QStringLiteral("ForumURL"), address);
        form->PublicAction(QStringLiteral("mForum"))->trigger();
    }
    EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(MainFormTest, FindBoxEnablesTheSearchAndKeepsItsHistory)
{
    TSConf::Instance().SetValue(QStringLiteral("FindHistory"), QStringList());
    auto form = MakeForm();
    form->show();
    Settle();
    auto *find = form->findChild<TFindCombo *>(QStringLiteral("FindCombo"));
    QAction *findNext = form->PublicAction(QStringLiteral("FindNext"));

    // Text made only of spaces disables FindNext, and Return then asks nothing.
    find->lineEdit()->setText(QStringLiteral("   "));
    EXPECT_FALSE(findNext->isEnabled());
    QTest::keyClick(find->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(Asked.isEmpty());

    find->lineEdit()->setText(QStringLiteral("pc1"));
    EXPECT_TRUE(findNext->isEnabled());
    QTest::keyClick(find->lineEdit(), Qt::Key_Return);
    // Return with real text runs the search, and with no map it reports that nothing matched.
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Поиск|Не найдено совпадений")});
    find->lineEdit()->setText(QStringLiteral("pc2"));
    findNext->trigger();
    find->lineEdit()->setText(QStringLiteral("PC1"));
    findNext->trigger();
    // "PC1" matches "pc1" without regard to case, so it replaces it at the top instead of adding a
    // third item.
    EXPECT_EQ(form->FindDropDownItems().Items(), (QStringList{QStringLiteral("PC1"), QStringLiteral("pc2")}));
    EXPECT_EQ(find->currentText(), QStringLiteral("PC1"));
    EXPECT_EQ(find->count(), 2);
}

TEST_F(MainFormTest, ProjectNamedOnTheCommandLineReplacesTheStartPage)
{
    QTemporaryDir dir;
    const QString notAProject = dir.filePath(QStringLiteral("notes.net"));
    {
        QFile file(notAProject);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plain text, not a project");
    }
    struct Case
    {
        QString path;
        QString message;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing.net")), QStringLiteral("Ошибка открытия файла|Файл не найден")},
        {notAProject, QStringLiteral("Ошибка открытия файла|Файл не является проектом Korvane")},
    };
    // The open waits for the event loop. A missing file and a plain-text file each get their own
    // message, leave no tab at all because the start page is also gone, and are not added to
    // recent files.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Asked.clear();
        auto form = MakeForm();
        form->SetCommandLineProject(c.path);
        form->show();
        EXPECT_TRUE(Asked.isEmpty()); // the open waits for the event loop
        Settle();
        EXPECT_EQ(Asked, QStringList{c.message});
        EXPECT_EQ(form->MapTab()->count(), 0);
        EXPECT_FALSE(form->RecentFiles().Files().contains(c.path));
    }
}

TEST_F(MainFormTest, StartPageLinksAreUnderlinedWhileHovered)
{
    auto form = MakeForm();
    form->show();
    Settle();
    TWelcomePage *page = form->WelcomePage();
    for (const char *name : {"WPForum", "WPOpen"}) {
        SCOPED_TRACE(name);
        TWelcomeLink *link = page->Link(QString::fromLatin1(name));
        const bool clickable = link->isEnabled();
        // Events are sent directly to the link, so no real mouse is needed. Enter underlines only
        // an enabled link, and Leave always removes the underline.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(link, &enter);
        EXPECT_EQ(link->font().underline(), clickable);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(link, &leave);
        EXPECT_FALSE(link->font().underline());
    }
}

TEST_F(MainFormTest, EditModeShowsTheEditingToolbarsAndTheTemplatesPanel)
{
    auto form = MakeForm();
    form->show();
    Settle();
    QAction *editMode = form->PublicAction(QStringLiteral("mROToolMode"));
    const auto shown = [&form](const char *name) {
        return !form->findChild<QWidget *>(QString::fromLatin1(name))->isHidden();
    };
    // The sequence false, true, false checks both directions and the return to edit mode. The
    // editing toolbars and ShablonPanel follow the mode, while FileToolBar stays shown throughout.
    for (bool readOnly : {false, true, false}) {
        SCOPED_TRACE(readOnly);
        form->SetROToolMode(readOnly);
        EXPECT_EQ(form->ROToolMode(), readOnly);
        EXPECT_EQ(editMode->isChecked(), !readOnly);
        for (const char *name : {"ObjectsToolBar", "FontsToolBar", "IconCaptionToolBar", "ShablonPanel"})
            EXPECT_EQ(shown(name), !readOnly) << name;
        EXPECT_TRUE(shown("FileToolBar"));
        // SetROToolMode changes the mode even though the toggle stays disabled with no map.
        EXPECT_FALSE(editMode->isEnabled()); // no map to edit
    }
}

TEST_F(MainFormTest, StateChangesRefreshOnlyOnceTheMenuHolderExists)
{
    auto form = MakeForm();
    auto *refresh = form->findChild<QTimer *>(QStringLiteral("StatusUpdateTimer"));
    form->show();
    // Settle(150) lets the refresh from startup finish, so the timer starts out idle.
    Settle(150);
    ASSERT_FALSE(refresh->isActive());
    form->OnStateChanged();
    // Without a menu host, a state change does not schedule a refresh.
    EXPECT_FALSE(refresh->isActive());

    QObject menuHost;
    form->SetMenuHost(&menuHost);
    form->OnStateChanged();
    // Once SetMenuHost has an object, the same call starts StatusUpdateTimer.
    EXPECT_TRUE(refresh->isActive());
}
