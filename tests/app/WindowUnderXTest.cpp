/*
 * Starts the built program as a separate process on an Xvfb display of its own and drives it as a
 * user would. xdotool finds windows by title, focuses them, presses keys, types and clicks, and
 * import takes screenshots that are scanned for expected colours. The fixture skips a test when
 * any of the three tools is missing, and gives each run an empty settings directory through the
 * environment. TearDown stops the program before the X server. Everything is polled: WaitFor
 * retries a predicate every 100 ms until a deadline, and KeyUntil resends keys whose effect did
 * not show. Afterwards the tests read the settings store and project files the program wrote.
 */
#include "TestSupport.h"
#include "XvfbServer.h"
#include "app/TWelcomePage.h"
#include "core/TSConf.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGTextObject.h"
#include "hosts/THostObjectLink.h"
#include "platform/Registry.h"
#include "project/TEditorProjectMap.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// Polls every 100 ms, so a 3000 ms wait checks about 30 times. The predicate is checked once more
// after the deadline, so a condition that became true during the last sleep still counts, and with
// ms of 0 it runs exactly once.
template <typename Pred>
bool WaitFor(int ms, Pred pred)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (pred())
            return true;
        QThread::msleep(100);
    }
    return pred();
}

void Stop(QProcess &process) { testsupport::StopProcess(process); }

} // namespace

// The real program on an X server of its own (Xvfb on a free display), driven with
// xdotool and looked at with ImageMagick's import, as a user would see it.
class WindowUnderX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body, but TearDown still runs.
        for (const char *tool : {"Xvfb", "xdotool", "import"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (Debian packages xvfb, xdotool, imagemagick)";
        QString error;
        // Start fills error when it fails, and the message is shown with the assertion.
        ASSERT_TRUE(FXvfb.Start(&error)) << error.toStdString();
        FDisplay = FXvfb.Display();
    }

    void TearDown() override
    {
        Stop(FApp);
        FXvfb.Stop();
    }

    void StartProgram(const QStringList &args = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), FDisplay);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Each test gets an empty settings directory from QTemporaryDir, which removes it when the
        // fixture is destroyed, so runs never share settings.
        env.insert(QStringLiteral("KORVANE_CONFIG_DIR"), FConfig.path());
        // The resolvers of a running engine would ask the system's name server.
        env.insert(QStringLiteral("KORVANE_PING_ENGINE"), QStringLiteral("off"));
        FApp.setProcessEnvironment(env);
        // The program's error output shows up in the test log. Its standard output is never read.
        FApp.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FApp.start(QStringLiteral(KORVANE_APP_PATH), args);
        ASSERT_TRUE(FApp.waitForStarted(5000));
    }

    // Runs an X client on the test's display and returns what it printed.
    QString RunX(const QString &program, const QStringList &args, int *exitCode = nullptr)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), FDisplay);
        tool.setProcessEnvironment(env);
        tool.start(program, args);
        // Waits at most 15 s. If the tool is still running after that, only the output printed so
        // far is returned.
        tool.waitForFinished(15000);
        if (exitCode)
            *exitCode = tool.exitCode();
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    // The visible top-level windows titled "Korvane".
    QStringList KorvaneWindows()
    {
        // The anchored pattern matches only the exact title "Korvane". A window titled "drawn -
        // Korvane" is left out, while the start-page window and a message titled like the program
        // both count.
        return RunX(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--name"), QStringLiteral("^Korvane$")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    int Area(const QString &window)
    {
        // Parses the WIDTH= and HEIGHT= lines of the --shell output. A missing line leaves that
        // side at 0, and so the area at 0.
        const QString shape = RunX(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                               QStringLiteral("--shell"), window});
        int width = 0, height = 0;
        for (const QString &line : shape.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("WIDTH=")))
                width = line.mid(6).toInt();
            if (line.startsWith(QLatin1String("HEIGHT=")))
                height = line.mid(7).toInt();
        }
        return width * height;
    }

    void Key(const QString &window, const QString &keys)
    {
        // --sync waits until focus has reached the window. --clearmodifiers keeps modifiers from
        // an earlier key out of the new one.
        RunX(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        int code = -1;
        RunX(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}, &code);
        EXPECT_EQ(code, 0) << "xdotool key " << keys.toStdString();
    }

    // Without a window manager, focus can still be on its way when a key arrives on a
    // busy machine and the key is lost; press again until it had its effect.
    template <typename Pred>
    bool KeyUntil(const QString &window, const QString &keys, Pred done, int attempts = 5)
    {
        // With the defaults this makes up to 5 presses, each followed by a wait of up to 3 s.
        for (int i = 0; i < attempts; ++i) {
            Key(window, keys);
            if (WaitFor(3000, done))
                return true;
        }
        return false;
    }

    // What was written to the settings store by the program that ran.
    void ExpectSettingsWritten()
    {
        // Reads the store from the same directory the program was pointed at. Only the existence
        // of the four entries is checked, so blob and value are reused.
        Registry written(FConfig.path());
        QByteArray blob;
        EXPECT_TRUE(written.ReadBinary(kToolbarsKey, QStringLiteral("Layout"), blob));
        EXPECT_TRUE(written.ReadBinary(kWndPosKey + QStringLiteral("\\FormsPositions"),
                                       QStringLiteral("TKorvaneMainForm"), blob));
        QString value;
        EXPECT_TRUE(written.ReadString(kConfigKey, QStringLiteral("FileMRU"), value));
        EXPECT_TRUE(written.ReadString(kConfigKey, QStringLiteral("FindHistory"), value));
    }

    // waitForFinished answers false for a process that has already ended.
    bool Finished(int ms) { return FApp.state() == QProcess::NotRunning || FApp.waitForFinished(ms); }

    void ExpectClosedCleanly()
    {
        // Exit status and code are checked only once the process has ended. A crash or a non-zero
        // exit fails here.
        ASSERT_TRUE(Finished(15000)) << "the window did not close";
        EXPECT_EQ(FApp.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(FApp.exitCode(), 0);
    }

    QString FDisplay;
    testsupport::XvfbServer FXvfb;
    QProcess FApp;
    QTemporaryDir FConfig;
};

TEST_F(WindowUnderX, StartsWithTheStartPageAndWritesSettingsOnClose)
{
    StartProgram();
    QString window;
    // The first window that matches is taken as the main window.
    ASSERT_TRUE(WaitFor(20000, [&] {
        window = KorvaneWindows().value(0);
        return !window.isEmpty();
    })) << "no window named Korvane appeared";

    // Give the first paint time, then look at the screen: the start page's title band.
    const QString shot = QStringLiteral(KORVANE_BINARY_DIR "/tests/app/korvane-window.png");
    QImage screen;
    const QColor band = TWelcomePage::BandColor();
    int bandPixels = 0;
    // The screenshot is retaken on every attempt. The old file is removed first so that a failed
    // import yields a null image instead of an earlier screen. Every second pixel is sampled in
    // both directions, so 2000 band pixels sampled stand for about 8000 on screen.
    WaitFor(10000, [&] {
        QFile::remove(shot);
        RunX(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot});
        screen = QImage(shot);
        bandPixels = 0;
        for (int y = 0; y < screen.height(); y += 2)
            for (int x = 0; x < screen.width(); x += 2)
                if (screen.pixelColor(x, y) == band)
                    ++bandPixels;
        return bandPixels > 2000;
    });
    ASSERT_FALSE(screen.isNull()) << "no screenshot at " << shot.toStdString();
    EXPECT_GT(bandPixels, 2000) << "the start page's title band is not on screen; see " << shot.toStdString();

    // The result of KeyUntil is not checked here; ExpectClosedCleanly decides whether the window
    // closed.
    KeyUntil(window, QStringLiteral("alt+F4"), [&] { return Finished(100); });
    ExpectClosedCleanly();
    ExpectSettingsWritten();
}

TEST_F(WindowUnderX, DamagedSettingsStoreIsReportedOnceAndSetAside)
{
    {
        // The inner scope closes the file, so its bytes are on disk before the program starts.
        QFile damaged(FConfig.filePath(QStringLiteral("registry.dat")));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("this is not a settings store \x01\x02\x03");
    }
    StartProgram();

    // The main window and, over it, the message titled like the program.
    QStringList windows;
    ASSERT_TRUE(WaitFor(20000, [&] {
        windows = KorvaneWindows();
        return windows.size() == 2;
    })) << "expected the main window and the warning, saw " << windows.size() << " window(s)";
    // Of the two windows, the one with the smaller area is taken as the message and the other as
    // the main window.
    const QString message = Area(windows.at(0)) < Area(windows.at(1)) ? windows.at(0) : windows.at(1);
    const QString mainWindow = message == windows.at(0) ? windows.at(1) : windows.at(0);
    ASSERT_TRUE(KeyUntil(message, QStringLiteral("Return"), [&] { return KorvaneWindows().size() == 1; }))
        << "the warning did not go away";
    // The half-second pause gives a warning that shows again time to appear before the window list
    // is read.
    QThread::msleep(500);
    EXPECT_EQ(KorvaneWindows(), QStringList{mainWindow}) << "the warning came back";

    KeyUntil(mainWindow, QStringLiteral("alt+F4"), [&] { return Finished(100); });
    ExpectClosedCleanly();
    // The damaged store must have been renamed aside exactly once, and a new store written on
    // close.
    const QStringList aside = QDir(FConfig.path()).entryList({QStringLiteral("registry.dat.damaged-*")});
    EXPECT_EQ(aside.size(), 1);
    ExpectSettingsWritten();
}

namespace {

// A project as a user draws it: two maps, icons bound to loopback nodes (one node on
// both maps) and a text bound to nothing.
void WriteDrawnProject(const QString &path)
{
    // The global picture list is cleared so the router picture gets index 0, which the icons below
    // use. It is cleared again at the end so later code starts from an empty list.
    TGPictureList &pictures = TGPictureList::Global();
    pictures.Clear();
    QFile png(testsupport::FixturePath(QStringLiteral("app/router_24x16.png")));
    // An ASSERT here leaves only this helper. Callers check afterwards that the file exists.
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    pictures.AddOriginalStream(png.readAll());
    TProject project(pictures);
    // Places an icon with picture 0, then binds it to a host link with the given address. The raw
    // pointer is taken before ownership moves to the map.
    const auto host = [](TGObjEditor &map, const QString &address, QPoint at) {
        auto icon = std::make_unique<TGIconObject>();
        icon->SetImageIndex(0);
        icon->SetPosition(at);
        TAbstractGObject *object = icon.get();
        map.GObjects()->Add(std::move(icon));
        auto link = std::make_unique<THostObjectLink>(object);
        link->SetAdress(address);
        object->SetDataObject(std::move(link));
    };
    auto office = std::make_unique<TEditorProjectMap>();
    office->Editor()->SetTitle(QStringLiteral("Офис"));
    host(*office->Editor(), QStringLiteral("127.0.0.1"), QPoint(60, 60));
    auto label = std::make_unique<TGTextObject>();
    label->SetCaption(QStringLiteral("Серверная"));
    label->SetPosition(QPoint(60, 200));
    office->Editor()->GObjects()->Add(std::move(label));
    auto store = std::make_unique<TEditorProjectMap>();
    store->Editor()->SetTitle(QStringLiteral("Склад"));
    host(*store->Editor(), QStringLiteral("127.0.0.2"), QPoint(60, 60));
    host(*store->Editor(), QStringLiteral("127.0.0.1"), QPoint(260, 60));
    project.AddMap(std::move(office));
    project.AddMap(std::move(store));
    TProjectFile::Save(project, path);
    pictures.Clear();
}

} // namespace

// The project a user drew, saved under a new name from the "Файл" menu, the program
// closed and started again, the project reopened from its recent files, a node found
// by address across the maps, and Save following the changes.
TEST_F(WindowUnderX, SavedProjectComesBackFromTheRecentFilesAfterARestart)
{
    QTemporaryDir dir;
    const QString drawn = dir.filePath(QStringLiteral("drawn.net"));
    const QString saved = dir.filePath(QStringLiteral("office.net"));
    WriteDrawnProject(drawn);
    ASSERT_TRUE(QFile::exists(drawn));

    const auto title = [this](const QString &window) {
        return RunX(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
    };
    const auto windowsNamed = [this](const QString &name) {
        return RunX(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--name"), name})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    const auto click = [this](const QString &window, int x, int y) {
        RunX(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                         QString::number(x), QString::number(y), QStringLiteral("click"),
                                         QStringLiteral("1")});
    };
    const auto type = [this](const QString &text) {
        RunX(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    };
    // Searches for titles ending in "Korvane" and keeps the last window whose full title equals
    // caption. It returns an empty id when none appears within 20 s.
    const auto mainWindow = [&](const QString &caption) {
        QString window;
        WaitFor(20000, [&] {
            for (const QString &w : windowsNamed(QStringLiteral("Korvane$")))
                if (title(w) == caption)
                    window = w;
            return !window.isEmpty();
        });
        return window;
    };

    // Started on the drawn project; "Сохранить как" is the third item from the
    // bottom of the "Файл" menu.
    StartProgram({drawn});
    QString window = mainWindow(QStringLiteral("drawn - Korvane"));
    ASSERT_FALSE(window.isEmpty()) << "the project named on the command line did not open";
    QStringList dialog;
    // Up to three attempts. Each clicks the "Файл" menu at (20, 8) and presses Up three times to
    // reach the third item from the bottom, then Return, and waits 3 s for a dialog under either
    // title.
    for (int attempt = 0; attempt < 3 && dialog.isEmpty(); ++attempt) {
        click(window, 20, 8);
        QThread::msleep(300);
        Key(window, QStringLiteral("Up"));
        Key(window, QStringLiteral("Up"));
        Key(window, QStringLiteral("Up"));
        Key(window, QStringLiteral("Return"));
        WaitFor(3000, [&] {
            dialog = windowsNamed(QStringLiteral("^(Сохранить как|Save As)$"));
            return !dialog.isEmpty();
        });
    }
    ASSERT_FALSE(dialog.isEmpty()) << "the save dialog did not appear";
    RunX(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog.first()});
    // The full path is typed into the focused dialog, so the chosen folder does not matter.
    type(saved);
    Key(dialog.first(), QStringLiteral("Return"));
    ASSERT_TRUE(WaitFor(10000, [&] { return QFile::exists(saved); })) << "nothing was written";
    // The title follows the new file name without its extension.
    EXPECT_TRUE(WaitFor(5000, [&] { return title(window) == QLatin1String("office - Korvane"); }));

    // Saved: closing asks nothing.
    KeyUntil(window, QStringLiteral("alt+F4"), [&] { return Finished(100); });
    ExpectClosedCleanly();

    // Started again: the start page; the "Файл" menu lists the project first, under "1".
    StartProgram();
    window = mainWindow(QStringLiteral("Korvane"));
    ASSERT_FALSE(window.isEmpty());
    // Each attempt opens the menu and presses "1", the first recent file, until the title names
    // the saved project.
    for (int attempt = 0; attempt < 3 && title(window) != QLatin1String("office - Korvane"); ++attempt) {
        click(window, 20, 8);
        QThread::msleep(300);
        Key(window, QStringLiteral("1"));
        WaitFor(3000, [&] { return title(window) == QLatin1String("office - Korvane"); });
    }
    ASSERT_EQ(title(window), QStringLiteral("office - Korvane")) << "the recent file did not open";

    // The find box, then F3: the node is found, no "not found" message.
    click(window, 370, 37);
    type(QStringLiteral("127.0.0.2"));
    Key(window, QStringLiteral("F3"));
    QThread::msleep(500);
    EXPECT_TRUE(windowsNamed(QStringLiteral("^Поиск$")).isEmpty()) << "127.0.0.2 was not found";
    // Text nobody has: the message, closed with Return.
    click(window, 370, 37);
    // ctrl+a selects the earlier search text so typing replaces it.
    Key(window, QStringLiteral("ctrl+a"));
    type(QStringLiteral("10-nobody"));
    Key(window, QStringLiteral("F3"));
    QStringList message;
    EXPECT_TRUE(WaitFor(5000, [&] {
        message = windowsNamed(QStringLiteral("^Поиск$"));
        return !message.isEmpty();
    })) << "no \"not found\" message";
    if (!message.isEmpty())
        KeyUntil(message.first(), QStringLiteral("Return"), [&] { return windowsNamed(QStringLiteral("^Поиск$")).isEmpty(); });

    // A new map is a change: closing asks, Cancel keeps the window, Ctrl+S saves.
    const QDateTime written = QFileInfo(saved).lastModified();
    // The click at (28, 37) is expected to make a new tab, which opens the map properties dialog;
    // Return accepts it.
    click(window, 28, 37);
    QStringList props;
    ASSERT_TRUE(WaitFor(5000, [&] {
        props = windowsNamed(QStringLiteral("^Свойства схемы$"));
        return !props.isEmpty();
    })) << "NewTab showed no map properties";
    KeyUntil(props.first(), QStringLiteral("Return"), [&] { return windowsNamed(QStringLiteral("^Свойства схемы$")).isEmpty(); });
    Key(window, QStringLiteral("alt+F4"));
    QStringList question;
    ASSERT_TRUE(WaitFor(5000, [&] {
        question = windowsNamed(QStringLiteral("^Сохранение проекта$"));
        return !question.isEmpty();
    })) << "closing a changed project did not ask";
    // Escape answers the save question with Cancel, and the program must still be running half a
    // second later.
    KeyUntil(question.first(), QStringLiteral("Escape"),
             [&] { return windowsNamed(QStringLiteral("^Сохранение проекта$")).isEmpty(); });
    EXPECT_FALSE(Finished(500)) << "Cancel ends nothing";
    Key(window, QStringLiteral("ctrl+s"));
    EXPECT_TRUE(WaitFor(5000, [&] { return QFileInfo(saved).lastModified() != written; })) << "Ctrl+S wrote nothing";
    KeyUntil(window, QStringLiteral("alt+F4"), [&] { return Finished(100); });
    ExpectClosedCleanly();

    Registry settings(FConfig.path());
    QString history;
    EXPECT_TRUE(settings.ReadString(kConfigKey, QStringLiteral("FindHistory"), history));
    EXPECT_TRUE(history.contains(QStringLiteral("127.0.0.2"))) << history.toStdString();
    // A separate picture list is used to reopen the file. The three maps are the two drawn ones
    // plus the one added above.
    TGPictureList pictures;
    TProject reread(pictures);
    ASSERT_TRUE(TProjectFile::Open(saved, reread).Ok);
    EXPECT_EQ(reread.MapCount(), 3);
}

// A project of two maps opens on its map list, with a preview of each map that shows
// the map's icons. The screenshot stays in the build's Testing folder for a person to
// look at.
TEST_F(WindowUnderX, ProjectOfTwoMapsOpensOnItsMapListWithPreviews)
{
    QTemporaryDir dir;
    const QString drawn = dir.filePath(QStringLiteral("drawn.net"));
    WriteDrawnProject(drawn);
    ASSERT_TRUE(QFile::exists(drawn));
    StartProgram({drawn});
    QString window;
    ASSERT_TRUE(WaitFor(20000, [&] {
        for (const QString &w : RunX(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                 QStringLiteral("--name"), QStringLiteral("Korvane$")})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (RunX(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), w}) == QLatin1String("drawn - Korvane"))
                window = w;
        return !window.isEmpty();
    })) << "the project named on the command line did not open";

    // Where the window is: without a window manager it stays where it placed itself.
    int left = 0, top = 0;
    // Parses X= and Y= from the --shell output; the preview areas are placed relative to this
    // corner.
    for (const QString &line : RunX(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                               QStringLiteral("--shell"), window})
                                   .split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("X=")))
            left = line.mid(2).toInt();
        if (line.startsWith(QLatin1String("Y=")))
            top = line.mid(2).toInt();
    }
    // The two previews, side by side below the list's title: each is white but for
    // its map when the map is drawn in it.
    const QRect previews[] = {QRect(left + 10, top + 125, 280, 175), QRect(left + 290, top + 125, 280, 175)};
    // Counts pixels with any channel below 245, that is anything not close to white. The area is
    // clipped to the image so a screenshot smaller than expected is not read outside its bounds.
    const auto drawnPixels = [](const QImage &image, const QRect &area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
            for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                if (qRed(c) < 245 || qGreen(c) < 245 || qBlue(c) < 245)
                    ++count;
            }
        return count;
    };
    const QString shot = QStringLiteral(KORVANE_BINARY_DIR "/Testing/korvane-two-maps.png");
    QDir().mkpath(QFileInfo(shot).absolutePath());
    QImage screen;
    int drawn0 = 0, drawn1 = 0;
    // As in the start-page test, the screenshot is retaken until both previews hold more than 500
    // drawn pixels or 10 s pass. The assertions below report the last attempt.
    WaitFor(10000, [&] {
        QFile::remove(shot);
        RunX(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot});
        screen = QImage(shot);
        drawn0 = drawnPixels(screen, previews[0]);
        drawn1 = drawnPixels(screen, previews[1]);
        return drawn0 > 500 && drawn1 > 500;
    });
    // The path is printed so a person can find the screenshot after the run.
    std::printf("map list screenshot: %s\n", qPrintable(shot));
    ASSERT_FALSE(screen.isNull()) << "no screenshot at " << shot.toStdString();
    EXPECT_GT(drawn0, 500) << "the first map's preview is blank; see " << shot.toStdString();
    EXPECT_GT(drawn1, 500) << "the second map's preview is blank; see " << shot.toStdString();

    KeyUntil(window, QStringLiteral("alt+F4"), [&] { return Finished(100); });
    ExpectClosedCleanly();
}
