/*
 * Tests TUpdateInstaller. HandOverAfterExit must wait for a given process to end and only then run
 * the configured installer with the package path. With the setting cleared, InstallerCommand falls
 * back to xdg-open.
 */
#include "core/TSConf.h"
#include "updater/TUpdateInstaller.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The installer runs only once the program it waits for has ended, and gets the
// package path as one argument however odd the path is.
TEST(UpdateInstaller, RunsTheInstallerAfterTheProgramHasEnded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("installer.sh"));
    const QString record = dir.filePath(QStringLiteral("record"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script writes its second argument into the file named by its first. The setting
        // passes the record file as that first argument, so the package path must arrive as the
        // next argument. The record then holds exactly the path that was received.
        file.write("printf '%s' \"$2\" > \"$1\"\n");
    }
    TSConf::Instance().SetValue(QStringLiteral("UpdateInstaller"),
                                QStringLiteral("/bin/sh \"%1\" \"%2\"").arg(script, record));
    // The name contains a command substitution, quotes and a semicolon. If anything ran it through
    // a shell, a file "x" would appear in the working directory, or the recorded path would
    // differ.
    const QString package = dir.filePath(QStringLiteral("korvane $(touch x) ';' 1.1.deb"));

    QProcess program;
    // The program lives 1.5 s, and the 0.7 s wait below falls inside that window. So a record file
    // existing at that point means the installer did not wait.
    program.start(QStringLiteral("sleep"), {QStringLiteral("1.5")});
    ASSERT_TRUE(program.waitForStarted());
    QObject owner;
    QProcess *helper = TUpdateInstaller::HandOverAfterExit(package, program.processId(), &owner);
    ASSERT_NE(helper, nullptr);
    QTest::qWait(700);
    EXPECT_FALSE(QFile::exists(record)) << "installer ran while the program was still running";
    ASSERT_TRUE(program.waitForFinished(5000));
    ASSERT_TRUE(helper->waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(ReadAll(record)), package);
    EXPECT_FALSE(QFile::exists(QStringLiteral("x")));
    // The setting is cleared so that later tests see the default installer.
    TSConf::Instance().SetValue(QStringLiteral("UpdateInstaller"), "");
}

TEST(UpdateInstaller, DefaultInstallerIsTheDesktopsHandler)
{
    TSConf::Instance().SetValue(QStringLiteral("UpdateInstaller"), "");
    EXPECT_EQ(TUpdateInstaller::InstallerCommand(), QStringList{QStringLiteral("xdg-open")});
}

} // namespace
