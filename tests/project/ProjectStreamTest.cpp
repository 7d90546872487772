/*
 * Checks the bytes a TProject writes and what TProjectFile::Load does with them. The cases cover a
 * fresh project's exact layout, a write–load–write round trip that must match byte for byte, input
 * that is not a project file, every truncation of a filled file, inflated counts, and the 8-bit
 * text form in the trailing fields. Source files come from FillEveryBlock and are captured with
 * Bytes. Reading projects build maps as TFakeMap through their factory, so only the project's own
 * framing is under test. In each failed-load case the test checks that the target project still
 * writes the same bytes as before the load.
 */
#include "ProjectTestSupport.h"
#include "TestSupport.h"

#include "core/StreamIO.h"
#include "core/TValueList.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "project/TMenuHost.h"
#include "project/TMenuList.h"
#include "project/TExecList.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace projecttest;
using testsupport::Hex;

namespace {

// Gives text exactly as StreamIO writes a stream string, so the expected runs and the length
// arithmetic below follow that writer's prefix and encoding instead of hard-coding them.
QByteArray StreamString(const QString &text)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    StreamIO::WriteStreamString(b, text);
    return bytes;
}

// Gives the four bytes StreamIO writes for a signed integer. It is used both to find the map count
// in a file and to overwrite counts with large values.
QByteArray Int32(qint32 v)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    StreamIO::WriteInt32(b, v);
    return bytes;
}

} // namespace

// The expected array is built in the order the blocks are written, so any reordered, added or
// dropped field in the writer shows up as a difference in the hex dump.
TEST(ProjectStream, NewProjectSavedAtOnceHasEveryBlockInOrder)
{
    TGPictureList store;
    TProject project(store);
    // NewProject's first map comes from this factory, which is why the fake map's tag and its
    // fixed GUID appear in the expected bytes.
    project.SetMapFactory(MakeFakeMap);
    project.SetProjectComment(QString());
    project.NewProject();

    QByteArray expected = TProject::Magic();
    expected += QByteArray("Picture List Stream frame") + Hex("01 00 00 00  00 00 00 00");
    expected += QByteArray("GOListFrameStr stream frame:") + Hex("00 00 00 00");
    expected += Hex("01 00 00 00") + QByteArray("FAKEMAP") + StreamString(QStringLiteral("{00000000-0000-0000-0000-00000000000A}"));
    expected += QByteArray("MenuListFrame") + Hex("02 00 00 00 FF FE  02 00 00 00 FF FE  00 00 00 00");
    expected += QByteArray("Exec List Frame") + Hex("00 00 00 00");
    expected += QByteArray("MenuListFrame") + Hex("02 00 00 00 FF FE  02 00 00 00 FF FE  00 00 00 00");
    expected += Hex("00 00 00 00");                                      // grouping pages
    expected += Hex("00 00 00 00");                                      // column sets
    expected += Hex("00  02 00 00 00 FF FE  02 00 00 00 FF FE");          // no server
    expected += Hex("01  01 00 00 00");                                  // backups, 1 day
    expected += StreamString(TProject::DefaultBackUpFolder());
    expected += Hex("02 00 00 00 FF FE  00");                            // comment, end byte
    // Comparing hex text instead of raw arrays makes a failing assertion print readable bytes.
    EXPECT_EQ(testsupport::ToHex(Bytes(project)), testsupport::ToHex(expected));
    EXPECT_TRUE(TProject::DefaultBackUpFolder().endsWith(QStringLiteral("/Halvo/korvane/korvane map backup/")));
    // The fake map keeps the flags it was last written with, which shows what the project passed
    // down on this save.
    EXPECT_EQ(static_cast<TFakeMap *>(project.Maps(0))->LastFlags, 1u); // without object states
}

// The loaded project must write the same bytes back. The checks after that confirm that values
// really arrived rather than being defaults, including the 300-byte picture, the second map's
// GUID, the rebuilt command links and a comment with CR LF inside.
TEST(ProjectStream, OpenSaveOpenKeepsEveryBlockByteForByte)
{
    TGPictureList store;
    TProject source(store);
    FillEveryBlock(source);
    const QByteArray first = Bytes(source);

    TGPictureList otherStore;
    TProject read(otherStore);
    // Load builds each map record through the factory set here.
    read.SetMapFactory([] { return std::make_unique<TFakeMap>(); });
    ASSERT_TRUE(TProjectFile::Load(first, read).Ok);
    EXPECT_EQ(Bytes(read), first);

    // Pictures land in the store given to the reading project's constructor, not in the source's
    // store.
    EXPECT_EQ(otherStore.Count(), 2);
    EXPECT_EQ(otherStore.GetItemStream(1), QByteArray(300, 'x'));
    ASSERT_EQ(read.MapCount(), 2);
    EXPECT_EQ(read.Maps(1)->GUID(), QStringLiteral("{00000000-0000-0000-0000-000000000002}"));
    EXPECT_EQ(MenuBytes(read), SampleMenus() + SampleToolBars());
    EXPECT_EQ(read.MenuHost().ExecList().Count(), 2);
    EXPECT_EQ(read.MenuHost().MenuList().Count(), 4);
    // The toolbar's command item stores command index 1. After loading, it must resolve to the
    // same entry as ExecList().Items(1).
    EXPECT_EQ(read.MenuHost().ToolBars().Items(0).Submenu->Items(0).Exec, read.MenuHost().ExecList().Items(1));
    EXPECT_TRUE(read.TreeStructs() == source.TreeStructs());
    EXPECT_EQ(read.TreeStructs().Items(0).Levels().at(1).GroupField, QStringLiteral("cOtd"));
    // The column set was added as "Телефоны" but is looked up as "телефоны", so this lookup
    // succeeds only if key matching ignores Cyrillic case.
    EXPECT_EQ(read.ColSets().Items(QStringLiteral("телефоны")), QStringLiteral("cTelephone:170,cEmail:90"));
    EXPECT_TRUE(read.ServerBinding());
    EXPECT_EQ(read.ServerLogin(), QStringLiteral("оператор"));
    EXPECT_FALSE(read.BackUpOnSave());
    EXPECT_EQ(read.BackUpDelOld(), 30u);
    EXPECT_EQ(read.ProjectComment(), QStringLiteral("Первая строка\r\nВторая"));
}

// The four inputs are a picture-list stream, an empty array and two short ASCII strings that
// differ in case and length. Each must fail with the not-a-project message and caption, and leave
// the filled project's bytes and its two maps as they were.
TEST(ProjectStream, FileOfAnotherKindLeavesTheProjectAlone)
{
    TGPictureList store;
    TProject project(store);
    FillEveryBlock(project);
    const QByteArray before = Bytes(project);

    TGPictureList pics;
    pics.AddOriginalStream(QByteArray("png"));
    QBuffer kpics;
    kpics.open(QIODevice::WriteOnly);
    pics.WriteToStream(kpics);

    for (const QByteArray &other : {kpics.data(), QByteArray(), QByteArray("NetMap bin data"), QByteArray("netmap bin data file")}) {
        const TProjectFile::TOpenResult r = TProjectFile::Load(other, project);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Message, TProject::NotAProjectMessage());
        EXPECT_EQ(r.Caption, QStringLiteral("Ошибка открытия файла"));
    }
    EXPECT_EQ(Bytes(project), before);
    EXPECT_EQ(project.MapCount(), 2);
}

// Every cut of a good file either still reads (it ends where the older forms end) or
// fails with a message; a failure leaves the open project and its pictures as they were.
TEST(ProjectStream, EveryTruncationFailsCleanlyOrReadsAsAnOlderForm)
{
    TGPictureList srcStore;
    TProject source(srcStore);
    FillEveryBlock(source);
    const QByteArray file = Bytes(source);

    TGPictureList store;
    TProject project(store);
    project.SetMapFactory([] { return std::make_unique<TFakeMap>(); });
    project.AddMap(MakeFakeMap());
    project.SetProjectComment(QStringLiteral("оставить"));
    store.AddOriginalStream(QByteArray("keep"), QStringLiteral("{33333333-3333-3333-3333-333333333333}"));
    const QByteArray before = Bytes(project);

    // The last block before the properties ends here: what follows is optional.
    const qsizetype propertiesStart = file.size() - 1 - 4 - 1 - StreamString(source.BackUpFolder()).size() -
                                      StreamString(source.ProjectComment()).size();
    int failures = 0;
    // The loop starts at the magic's length, so every cut carries a valid magic and fails further
    // in. It stops at propertiesStart, so every cut checked before that must fail.
    for (qsizetype cut = TProject::Magic().size(); cut < file.size() - 1; ++cut) {
        const TProjectFile::TOpenResult r = TProjectFile::Load(file.left(cut), project);
        if (cut == propertiesStart) {
            ASSERT_TRUE(r.Ok) << cut;
            // A false HadProperties, the old comment and the unchanged map count show that a file
            // ending here is read without touching the trailing fields.
            EXPECT_FALSE(project.HadProperties());
            EXPECT_EQ(project.ProjectComment(), QStringLiteral("оставить")); // kept
            EXPECT_EQ(project.MapCount(), 2);
            break;
        }
        ASSERT_FALSE(r.Ok) << "cut at " << cut;
        ASSERT_FALSE(r.Message.isEmpty());
        // Every failed load is compared with the snapshot taken before the loop, so a partial read
        // that changed maps, pictures or settings fails here.
        ASSERT_EQ(Bytes(project), before) << "cut at " << cut;
        ++failures;
    }
    // Shows that the loop covered a real span of cut points before reaching propertiesStart.
    EXPECT_GT(failures, 100);
}

// Counts larger than the bytes left are damage, found before anything is reserved.
TEST(ProjectStream, HostileCountsAreDamage)
{
    TGPictureList srcStore;
    TProject source(srcStore);
    FillEveryBlock(source);
    QByteArray file = Bytes(source);

    // The map count is located as its value followed by the first map's tag, which is unique
    // enough for indexOf.
    const QByteArray mapCount = Int32(2) + "FAKEMAP";
    const qsizetype at = file.indexOf(mapCount);
    ASSERT_GT(at, 0);
    // The menu-item offset sits a fixed 70 bytes past the first menu title. The page count is the
    // integer right after the toolbar record, where the first test puts the grouping-page count.
    struct Case { const char *what; qsizetype offset; qint32 value; } cases[] = {
        {"map count", at, 0x7FFFFFFF},
        {"menu items", file.indexOf("MenuListFrame") + 13 + StreamString(QStringLiteral("Меню")).size() + 70, 0x40000000},
        {"page count", file.indexOf(SampleToolBars()) + SampleToolBars().size(), 0x10000000},
    };
    for (const Case &c : cases) {
        QByteArray damaged = file;
        // Each case damages a fresh copy, exactly four bytes wide, so the cases never compound.
        damaged.replace(c.offset, 4, Int32(c.value));
        TGPictureList store;
        TProject project(store);
        project.SetMapFactory([] { return std::make_unique<TFakeMap>(); });
        const TProjectFile::TOpenResult r = TProjectFile::Load(damaged, project);
        EXPECT_FALSE(r.Ok) << c.what;
        EXPECT_TRUE(r.Message.startsWith(QStringLiteral("Неверные данные, либо позиция в потоке."))) << c.what;
        // The new project had no maps, so a count of zero shows that nothing from the partial read
        // was kept.
        EXPECT_EQ(project.MapCount(), 0) << c.what;
    }
}

TEST(ProjectStream, EightBitTextsWithoutTheMarkRead)
{
    TGPictureList store;
    TProject source(store);
    const QByteArray modern = Bytes(source);
    // The same file with the server address, login, backup folder and comment in the
    // older 8-bit form.
    QByteArray old = modern.left(modern.size() - (1 + 6 + 6 + 1 + 4 + StreamString(source.BackUpFolder()).size() + 6 + 1));
    QBuffer b(&old);
    b.open(QIODevice::Append);
    StreamIO::WriteBool(b, true);
    StreamIO::WriteStreamAnsiString(b, QStringLiteral("http://127.0.0.1/"));
    StreamIO::WriteStreamAnsiString(b, QStringLiteral("Иванов"));
    StreamIO::WriteBool(b, true);
    StreamIO::WriteUInt32(b, 5);
    StreamIO::WriteStreamAnsiString(b, QStringLiteral("C:\\Копии\\"));
    StreamIO::WriteStreamAnsiString(b, QStringLiteral("Заметка"));
    StreamIO::WriteByte(b, 0);

    TGPictureList readStore;
    TProject read(readStore);
    // Load is called a second time only to build the failure message.
    ASSERT_TRUE(TProjectFile::Load(old, read).Ok) << TProjectFile::Load(old, read).Message.toStdString();
    EXPECT_EQ(read.ServerLogin(), QStringLiteral("Иванов"));
    EXPECT_EQ(read.BackUpDelOld(), 5u);
    EXPECT_EQ(read.BackUpFolder(), QStringLiteral("C:\\Копии\\"));
    EXPECT_EQ(read.ProjectComment(), QStringLiteral("Заметка"));
}

// An empty comment that is written and read back must replace an existing non-empty one, and
// HadProperties must report that the trailing fields were present.
TEST(ProjectStream, EmptyCommentReadsBackEmpty)
{
    TGPictureList store;
    TProject project(store);
    project.SetProjectComment(QString());
    TGPictureList readStore;
    TProject read(readStore);
    read.SetProjectComment(QStringLiteral("старый"));
    ASSERT_TRUE(TProjectFile::Load(Bytes(project), read).Ok);
    EXPECT_TRUE(read.HadProperties());
    EXPECT_EQ(read.ProjectComment(), QString());
}
