// Opening and saving a project in slices between turns of the event loop: the same
// bytes as doing it at once, and a cancelled open or a failed save loses nothing.
#include "ProjectTestSupport.h"

#include "gobjects/TGPictureList.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"
#include "project/TProjectOpener.h"
#include "project/TProjectSaver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace projecttest;

namespace {

bool RunUntil(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return done();
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A project of every block, with fake maps, on a store of its own.
struct TSample
{
    TGPictureList Pictures;
    TProject Project{Pictures};
    TSample(bool filled = true)
    {
        Project.SetMapFactory(MakeFakeMap);
        if (filled)
            FillEveryBlock(Project);
    }
};

} // namespace

TEST(ProjectSteps, AnOpenInSlicesReadsWhatAnOpenAtOnceReads)
{
    TSample source;
    const QByteArray bytes = Bytes(source.Project);
    for (const bool sliced : {false, true}) {
        SCOPED_TRACE(sliced ? "in slices" : "at once");
        TSample target(false);
        TProjectOpener opener(target.Project, bytes);
        int reads = 0;
        QObject::connect(&opener, &TProjectOpener::Read, [&] { ++reads; });
        if (sliced) {
            opener.Start(0);
            EXPECT_EQ(reads, 0) << "nothing is read before the loop turns";
            ASSERT_TRUE(RunUntil([&] { return !opener.Running(); }));
        } else {
            opener.RunToEnd();
        }
        EXPECT_EQ(reads, 1);
        EXPECT_TRUE(opener.Error().isEmpty()) << opener.Error().toStdString();
        EXPECT_EQ(target.Project.MapCount(), 0) << "nothing is taken over before Adopt";
        opener.Adopt();
        EXPECT_EQ(target.Project.MapCount(), 2);
        EXPECT_EQ(Bytes(target.Project), bytes);
    }
}

TEST(ProjectSteps, ACancelledOpenLeavesTheProjectAsItWas)
{
    TSample source;
    const QByteArray bytes = Bytes(source.Project);
    TSample target(false);
    target.Project.AddMap(MakeFakeMap());
    target.Project.SetProjectComment(QStringLiteral("открытый проект"));
    const QByteArray before = Bytes(target.Project);
    TProjectOpener opener(target.Project, bytes);
    bool read = false;
    QObject::connect(&opener, &TProjectOpener::Read, [&] { read = true; });
    opener.Start(0);
    QCoreApplication::processEvents();
    opener.Cancel();
    EXPECT_FALSE(opener.Running());
    QElapsedTimer clock;
    clock.start();
    RunUntil([&] { return clock.elapsed() > 100; });
    EXPECT_FALSE(read);
    opener.Adopt();
    EXPECT_EQ(Bytes(target.Project), before);
}

TEST(ProjectSteps, ADamagedOpenKeepsTheBlocksBeforeTheDamageAndTheProjectsOwnAfterIt)
{
    TSample source;
    QByteArray bytes = Bytes(source.Project);
    // The second map's record is not a map.
    const qsizetype second = bytes.indexOf("FAKEMAP", bytes.indexOf("FAKEMAP") + 1);
    ASSERT_GT(second, 0);
    bytes[second + 6] = 'X';
    TSample target(false);
    target.Project.SetProjectComment(QStringLiteral("свой комментарий"));
    TProjectOpener opener(target.Project, bytes);
    opener.RunToEnd();
    EXPECT_FALSE(opener.Error().isEmpty());
    opener.Adopt();
    // The maps read so far, the broken one with what was read of it, stay to be looked at.
    EXPECT_EQ(target.Pictures.Count(), 2);
    ASSERT_EQ(target.Project.MapCount(), 2);
    EXPECT_EQ(target.Project.Maps(0)->GUID(), QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    EXPECT_EQ(target.Project.ProjectComment(), QStringLiteral("свой комментарий"));
}

TEST(ProjectSteps, ASaveInSlicesWritesWhatASaveAtOnceWrites)
{
    QTemporaryDir dir;
    TSample source;
    const QString atOnce = dir.filePath(QStringLiteral("at-once.net"));
    TProjectFile::Save(source.Project, atOnce);
    const QString sliced = dir.filePath(QStringLiteral("sliced.net"));
    QFile::copy(atOnce, sliced);
    TProjectSaver saver(source.Project, sliced, QDateTime::currentDateTime());
    int saves = 0;
    QObject::connect(&saver, &TProjectSaver::Saved, [&] { ++saves; });
    saver.Start(0);
    ASSERT_TRUE(RunUntil([&] { return !saver.Running(); }));
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(saver.Error().isEmpty()) << saver.Error().toStdString();
    EXPECT_EQ(ReadAll(sliced), ReadAll(atOnce));
    EXPECT_FALSE(QFile::exists(TProjectFile::TempFileName(sliced)));
}

TEST(ProjectSteps, AFailedSaveInSlicesSaysWhyAndLeavesTheOldFile)
{
    QTemporaryDir dir;
    TSample source;
    const QString path = dir.filePath(QStringLiteral("plant.net"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the previous version");
    old.close();
    // The temporary name is taken by a folder: the new file cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("plant.~net")));
    for (const bool sliced : {false, true}) {
        SCOPED_TRACE(sliced ? "in slices" : "at once");
        TProjectSaver saver(source.Project, path, QDateTime::currentDateTime());
        if (sliced) {
            saver.Start(0);
            ASSERT_TRUE(RunUntil([&] { return !saver.Running(); }));
        } else {
            saver.Finish();
        }
        EXPECT_TRUE(saver.Error().contains(QStringLiteral("plant.~net"))) << saver.Error().toStdString();
        EXPECT_EQ(ReadAll(path), QByteArray("the previous version"));
    }
}
