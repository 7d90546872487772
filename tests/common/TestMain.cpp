#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every suite runs headless and against a private settings store, so a test can
// never read or damage the settings of the person running it.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configDir;
    qputenv("KORVANE_CONFIG_DIR", configDir.path().toLocal8Bit());
    // The desktop's data and configuration folders too: windows register the file
    // types and keep project backups there.
    qputenv("XDG_DATA_HOME", QDir(configDir.path()).filePath(QStringLiteral("xdg-data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", QDir(configDir.path()).filePath(QStringLiteral("xdg-config")).toLocal8Bit());
    // The program's own update check stays on this machine: a closed local port.
    qputenv("KORVANE_UPDATE_SERVER", "http://127.0.0.1:9/");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
