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

// A display number that no X server on this machine uses (lock file and socket free).
int FreeDisplay()
{
    for (int n = 87; n < 300; ++n)
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return n;
    return -1;
}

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

// Runs an X client on the test's display and returns what it printed.
QString RunX(const QString &display, const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    tool.setProcessEnvironment(env);
    tool.start(program, args);
    tool.waitForFinished(15000);
    if (exitCode)
        *exitCode = tool.exitCode();
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// The X server and the program are stopped whatever the test's outcome.
struct Stopper
{
    QProcess &process;
    ~Stopper()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000)) {
                process.kill();
                process.waitForFinished(3000);
            }
        }
    }
};

} // namespace

TEST(WindowUnderX, StartsWithTheStartPageAndWritesSettingsOnClose)
{
    for (const char *tool : {"Xvfb", "xdotool", "import"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (Debian packages xvfb, xdotool, imagemagick)";

    const int number = FreeDisplay();
    ASSERT_GE(number, 0) << "no free X display number";
    const QString display = QStringLiteral(":%1").arg(number);

    QProcess xvfb;
    Stopper stopX{xvfb};
    xvfb.start(QStringLiteral("Xvfb"), {display, QStringLiteral("-screen"), QStringLiteral("0"),
                                        QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
    ASSERT_TRUE(xvfb.waitForStarted(5000));
    ASSERT_TRUE(WaitFor(10000, [&] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)); }))
        << "Xvfb did not open " << display.toStdString();

    QTemporaryDir config;
    QProcess app;
    Stopper stopApp{app};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("KORVANE_CONFIG_DIR"), config.path());
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(QStringLiteral(KORVANE_APP_PATH), {});
    ASSERT_TRUE(app.waitForStarted(5000));

    QString window;
    ASSERT_TRUE(WaitFor(20000, [&] {
        window = RunX(display, QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                       QStringLiteral("^Korvane$")})
                     .section(QLatin1Char('\n'), 0, 0);
        return !window.isEmpty();
    })) << "no window named Korvane appeared";

    // Give the first paint time, then look at the screen as a user would.
    const QString shot = QStringLiteral(KORVANE_BINARY_DIR "/tests/app/korvane-window.png");
    QFile::remove(shot);
    QImage screen;
    const QColor band = TWelcomePage::BandColor();
    int bandPixels = 0;
    WaitFor(10000, [&] {
        RunX(display, QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot});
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

    // Close it as a user would: focus and Alt+F4.
    int code = -1;
    RunX(display, QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    RunX(display, QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                              QStringLiteral("alt+F4")}, &code);
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(app.waitForFinished(15000)) << "the window did not close";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);

    Registry written(config.path());
    QByteArray blob;
    EXPECT_TRUE(written.ReadBinary(kToolbarsKey, QStringLiteral("Layout"), blob));
    EXPECT_TRUE(written.ReadBinary(kWndPosKey + QStringLiteral("\\FormsPositions"), QStringLiteral("TKorvaneMainForm"),
                                   blob));
    QString value;
    EXPECT_TRUE(written.ReadString(kConfigKey, QStringLiteral("FileMRU"), value));
    EXPECT_TRUE(written.ReadString(kConfigKey, QStringLiteral("FindHistory"), value));
}
