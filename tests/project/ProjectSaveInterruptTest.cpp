#include "ProjectTestSupport.h"

#include "gobjects/TGPictureList.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A project of some megabytes: its pictures are random bytes the store keeps as they are.
QByteArray BigProject(quint32 seed, int pictures)
{
    QRandomGenerator random(seed);
    TGPictureList store;
    TProject project(store);
    projecttest::FillEveryBlock(project);
    project.ClearMaps();
    for (int i = 0; i < pictures; ++i) {
        QByteArray bytes(2 * 1024 * 1024, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        store.AddOriginalStream(bytes);
    }
    return TProjectFile::Build(project);
}

bool Resave(QProcess &tool, const QString &in, const QString &out)
{
    tool.start(QStringLiteral(KORVANECTL_PATH), {QStringLiteral("resave"), in, out});
    return tool.waitForStarted(10000);
}

} // namespace

// korvanectl killed at any moment of writing a project over an older one leaves either
// the complete old file or the complete new one under the name.
TEST(ProjectSaveInterrupt, KilledResaveLeavesTheOldOrTheNewFileWhole)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("new.net"));
    const QString out = dir.filePath(QStringLiteral("plant.net"));
    const QByteArray oldBytes = BigProject(1, 2);
    TProjectFile::WriteReplacing(in, BigProject(2, 3));

    // One whole run gives the new bytes and the time a run takes.
    TProjectFile::WriteReplacing(out, oldBytes);
    QProcess tool;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(Resave(tool, in, out));
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const qint64 runMs = qMax<qint64>(clock.elapsed(), 5);
    const QByteArray newBytes = ReadAll(out);
    ASSERT_NE(newBytes, oldBytes);
    ASSERT_EQ(newBytes, ReadAll(in));

    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(::testing::Message() << "seed " << seed << ", a run takes " << runMs << " ms");
    QRandomGenerator random(seed);
    int killed = 0;
    for (int round = 0; round < 8; ++round) {
        TProjectFile::WriteReplacing(out, oldBytes);
        ASSERT_TRUE(Resave(tool, in, out));
        const auto delay = unsigned(random.bounded(runMs + runMs / 5 + 1));
        if (!tool.waitForFinished(int(delay))) {
            tool.kill(); // SIGKILL
            ++killed;
            ASSERT_TRUE(tool.waitForFinished(10000));
        }
        const QByteArray now = ReadAll(out);
        ASSERT_TRUE(now == oldBytes || now == newBytes)
            << "round " << round << " after " << delay << " ms: " << now.size() << " bytes";
    }
    EXPECT_GT(killed, 0);
}
