#include "app/TWelcomePage.h"
#include "core/TSConf.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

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

void Stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

// The real program on an X server of its own (Xvfb on a free display), driven with
// xdotool and looked at with ImageMagick's import, as a user would see it.
class WindowUnderX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *tool : {"Xvfb", "xdotool", "import"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (Debian packages xvfb, xdotool, imagemagick)";
        // The server takes the first free display itself and tells which one, so tests
        // running side by side never race for a number.
        FXvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(FXvfb.waitForStarted(5000));
        QByteArray announced;
        ASSERT_TRUE(WaitFor(10000, [&] {
            FXvfb.waitForReadyRead(100);
            announced += FXvfb.readAllStandardOutput();
            return announced.endsWith('\n');
        })) << "Xvfb did not announce its display";
        FDisplay = QLatin1Char(':') + QString::fromLatin1(announced.trimmed());
    }

    void TearDown() override
    {
        Stop(FApp);
        Stop(FXvfb);
    }

    void StartProgram()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), FDisplay);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("KORVANE_CONFIG_DIR"), FConfig.path());
        FApp.setProcessEnvironment(env);
        FApp.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FApp.start(QStringLiteral(KORVANE_APP_PATH), {});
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
        tool.waitForFinished(15000);
        if (exitCode)
            *exitCode = tool.exitCode();
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    // The visible top-level windows titled "Korvane".
    QStringList KorvaneWindows()
    {
        return RunX(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--name"), QStringLiteral("^Korvane$")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    int Area(const QString &window)
    {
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
        ASSERT_TRUE(Finished(15000)) << "the window did not close";
        EXPECT_EQ(FApp.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(FApp.exitCode(), 0);
    }

    QString FDisplay;
    QProcess FXvfb;
    QProcess FApp;
    QTemporaryDir FConfig;
};

TEST_F(WindowUnderX, StartsWithTheStartPageAndWritesSettingsOnClose)
{
    StartProgram();
    QString window;
    ASSERT_TRUE(WaitFor(20000, [&] {
        window = KorvaneWindows().value(0);
        return !window.isEmpty();
    })) << "no window named Korvane appeared";

    // Give the first paint time, then look at the screen: the start page's title band.
    const QString shot = QStringLiteral(KORVANE_BINARY_DIR "/tests/app/korvane-window.png");
    QImage screen;
    const QColor band = TWelcomePage::BandColor();
    int bandPixels = 0;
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

    KeyUntil(window, QStringLiteral("alt+F4"), [&] { return Finished(100); });
    ExpectClosedCleanly();
    ExpectSettingsWritten();
}

TEST_F(WindowUnderX, DamagedSettingsStoreIsReportedOnceAndSetAside)
{
    {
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
    const QString message = Area(windows.at(0)) < Area(windows.at(1)) ? windows.at(0) : windows.at(1);
    const QString mainWindow = message == windows.at(0) ? windows.at(1) : windows.at(0);
    ASSERT_TRUE(KeyUntil(message, QStringLiteral("Return"), [&] { return KorvaneWindows().size() == 1; }))
        << "the warning did not go away";
    QThread::msleep(500);
    EXPECT_EQ(KorvaneWindows(), QStringList{mainWindow}) << "the warning came back";

    KeyUntil(mainWindow, QStringLiteral("alt+F4"), [&] { return Finished(100); });
    ExpectClosedCleanly();
    const QStringList aside = QDir(FConfig.path()).entryList({QStringLiteral("registry.dat.damaged-*")});
    EXPECT_EQ(aside.size(), 1);
    ExpectSettingsWritten();
}
