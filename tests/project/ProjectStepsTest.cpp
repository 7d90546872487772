// Opening and saving a project in slices between turns of the event loop: the same
// bytes as doing it at once, and a cancelled open or a failed save loses nothing.
#include "ProjectTestSupport.h"

#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"
#include "project/TProjectMapData.h"
#include "project/TProjectOpener.h"
#include "project/TProjectSaver.h"

#include <QBuffer>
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

const QString kPicA = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000000}");
const QString kPicB = QStringLiteral("{BBBBBBBB-0000-0000-0000-000000000000}");
const QString kPicC = QStringLiteral("{CCCCCCCC-0000-0000-0000-000000000000}");
const QString kPicX = QStringLiteral("{EEEEEEEE-0000-0000-0000-000000000000}");

void FillStore(TGPictureList &store, const QStringList &guids)
{
    store.Clear();
    for (const QString &guid : guids)
        store.AddOriginalStream(guid.toLatin1(), guid);
}

// A project on the process-wide store holding pictures A, B and C, with one map of
// an icon for each; its bytes, and the length of the picture block they start with.
QByteArray IconProjectBytes(qint64 &PictureBlock)
{
    TGPictureList &store = TGPictureList::Global();
    FillStore(store, {kPicA, kPicB, kPicC});
    TProject source(store);
    source.SetMapFactory(TProjectMapData::Create);
    auto map = std::make_unique<TProjectMapData>();
    for (int i = 0; i < 3; ++i) {
        auto icon = std::make_unique<TGIconObject>(&map->Objects());
        icon->SetImageIndex(i);
        map->Objects().Add(std::move(icon));
    }
    source.AddMap(std::move(map));
    QBuffer pictures;
    pictures.open(QIODevice::WriteOnly);
    PictureBlock = store.WriteToStream(pictures);
    return Bytes(source);
}

} // namespace

// A project read aside while another is open, whose store orders its pictures
// otherwise: once it takes over, every icon shows the picture its GUID names in the
// process-wide store, and so does an icon made by the open project during the read.
TEST(ProjectSteps, IconsReadAsideShowTheirPicturesOnceTheProjectTakesOver)
{
    qint64 pictureBlock = 0;
    const QByteArray bytes = IconProjectBytes(pictureBlock);
    struct TCase
    {
        const char *Name;
        bool IconMadeDuringTheRead;
        bool WithoutPictures; // the store keeps the open project's pictures
    };
    for (const TCase &c : {TCase{"plain", false, false}, TCase{"icon made during the read", true, false},
                           TCase{"file without pictures", false, true}}) {
        SCOPED_TRACE(c.Name);
        TGPictureList &store = TGPictureList::Global();
        FillStore(store, {kPicC, kPicX});
        TProject target(store);
        target.SetMapFactory(TProjectMapData::Create);
        // A mark that is not the store's is skipped, and what follows read as templates.
        const QByteArray notAStore(TGPictureList::StoreMark().size(), 'x');
        TProjectOpener opener(target, c.WithoutPictures ? notAStore + bytes.mid(pictureBlock) : bytes);
        opener.Start(0);
        QCoreApplication::processEvents();
        std::unique_ptr<TGIconObject> madeMeanwhile;
        if (c.IconMadeDuringTheRead) {
            madeMeanwhile = std::make_unique<TGIconObject>(nullptr);
            madeMeanwhile->SetImageIndex(1);
            ASSERT_EQ(madeMeanwhile->GUID(), kPicX);
        }
        ASSERT_TRUE(RunUntil([&] { return !opener.Running(); }));
        opener.Adopt();
        ASSERT_EQ(target.MapCount(), 1);
        const TGObjectList &objects = static_cast<TProjectMapData *>(target.Maps(0))->Objects();
        ASSERT_EQ(objects.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            const auto *icon = static_cast<const TGIconObject *>(objects.Items(i));
            EXPECT_EQ(icon->ImageIndex(), store.GUIDToIdx(icon->GUID())) << icon->GUID().toStdString();
        }
        EXPECT_EQ(store.GUIDToIdx(kPicC), c.WithoutPictures ? 0 : 2);
        if (madeMeanwhile)
            EXPECT_EQ(madeMeanwhile->ImageIndex(), -1) << "picture X is gone from the store";
    }
    TGPictureList::Global().Clear();
}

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
