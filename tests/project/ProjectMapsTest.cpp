/*
 * Tests projects that carry real maps. Each round trip must give back the same bytes, with editor
 * states dropped from map objects but kept on templates. Older 8-bit text and font forms must
 * still open and be saved again in today's form. A damaged map must leave the open project
 * untouched. The korvanectl tool must dump and resave such files, and maps read into editors must
 * keep what they hold. FillWithMaps builds the shared sample, which is saved with Bytes and read
 * back through TProjectFile::Load with a map factory chosen per test.
 */
#include "ProjectTestSupport.h"
#include "TestSupport.h"

#include "core/StreamIO.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGTextObject.h"
#include "editor/TGObjEditor.h"
#include "project/TEditorProjectMap.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"
#include "project/TProjectMapData.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace projecttest;

namespace {

// Returns exactly the bytes StreamIO writes for the text, so the test can find and swap them
// inside a whole file; ansi picks the 8-bit form.
QByteArray StreamString(const QString &text, bool ansi = false)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    if (ansi)
        StreamIO::WriteStreamAnsiString(b, text);
    else
        StreamIO::WriteStreamString(b, text);
    return bytes;
}

// A project with two real maps (icons and a text label, some selected) and a template.
void FillWithMaps(TProject &project)
{
    // The project is given this factory so it builds TProjectMapData maps on load; MapData below
    // relies on it.
    project.SetMapFactory(TProjectMapData::Create);
    // The picture is stored before any icon exists, so image index 0 set below refers to it.
    project.Pictures().AddOriginalStream(QByteArray("icon bytes"), QStringLiteral("{44444444-4444-4444-4444-444444444444}"));
    for (int m = 0; m < 2; ++m) {
        auto map = std::make_unique<TProjectMapData>();
        map->Props().FTitle = QStringLiteral("Этаж %1").arg(m + 1);
        for (int i = 0; i < 3; ++i) {
            auto icon = std::make_unique<TGIconObject>(&map->Objects());
            icon->SetCaption(QStringLiteral("узел %1").arg(i));
            icon->SetImageIndex(0);
            icon->SetPosition(QPoint(100 * i, 50 * m));
            icon->SetStates({goSelected});
            map->Objects().Add(std::move(icon));
        }
        auto text = std::make_unique<TGTextObject>(&map->Objects());
        text->SetCaption(QStringLiteral("Серверная"));
        text->Font().SetName(QStringLiteral("Arial"));
        map->Objects().Add(std::move(text));
        // Renders the thumbnail through the project's picture store; the first test compares these
        // thumbnail bytes after a reload.
        map->RenderThumbnail(project.Pictures());
        project.AddMap(std::move(map));
    }
    auto tpl = std::make_unique<TGIconObject>(&project.Shablon());
    tpl->SetCaption(QStringLiteral("Принтер"));
    tpl->SetStates({goSelected});
    project.Shablon().Add(std::move(tpl));
}

// The static_cast is only valid when the project was given TProjectMapData::Create as its map
// factory.
TProjectMapData *MapData(TProject &project, int i)
{
    return static_cast<TProjectMapData *>(project.Maps(i));
}

} // namespace

TEST(ProjectMaps, OpenSaveOpenKeepsMapsAndTemplatesByteForByte)
{
    TGPictureList store;
    TProject source(store);
    FillWithMaps(source);
    FillEveryBlock(source); // adds fake maps too: drop them, keep the other blocks
    // The two real maps come first, so removing from the end leaves only them.
    while (source.MapCount() > 2)
        source.ExtractMap(source.MapCount() - 1);
    const QByteArray first = Bytes(source);

    TGPictureList readStore;
    TProject read(readStore);
    read.SetMapFactory(TProjectMapData::Create);
    const TProjectFile::TOpenResult r = TProjectFile::Load(first, read);
    ASSERT_TRUE(r.Ok) << r.Message.toStdString();
    // Bytes equal to the source show the read-and-write round trip changes nothing.
    EXPECT_EQ(Bytes(read), first);
    ASSERT_EQ(read.MapCount(), 2);
    EXPECT_EQ(read.Maps(0)->GUID(), source.Maps(0)->GUID());
    EXPECT_EQ(read.Maps(1)->Title(), QStringLiteral("Этаж 2"));
    // Four objects: three icons and the text label.
    EXPECT_EQ(read.Maps(1)->ObjectCount(), 4);
    // Maps are kept without editor states, templates with them.
    EXPECT_TRUE(MapData(read, 0)->Objects().Items(0)->States().IsEmpty());
    ASSERT_EQ(read.Shablon().Count(), 1);
    EXPECT_TRUE(read.Shablon().Items(0)->States().Contains(goSelected));
    EXPECT_EQ(MapData(read, 0)->ThumbnailBytes(), MapData(source, 0)->ThumbnailBytes());
}

TEST(ProjectMaps, NewProjectHasOneEmptyMapAndReadsBack)
{
    TGPictureList store;
    TProject project(store);
    project.SetMapFactory(TProjectMapData::Create);
    store.AddOriginalStream(QByteArray("old"));
    project.NewProject();
    // NewProject empties the store, dropping the "old" picture added before it.
    EXPECT_EQ(store.Count(), 0);
    ASSERT_EQ(project.MapCount(), 1);
    // A fresh map gets a braced GUID of its own, which must survive the round trip below.
    EXPECT_TRUE(project.Maps(0)->GUID().startsWith(QLatin1Char('{')));
    const QByteArray bytes = Bytes(project);
    TGPictureList readStore;
    TProject read(readStore);
    read.SetMapFactory(TProjectMapData::Create);
    ASSERT_TRUE(TProjectFile::Load(bytes, read).Ok);
    EXPECT_EQ(read.Maps(0)->GUID(), project.Maps(0)->GUID());
    EXPECT_EQ(Bytes(read), bytes);
}

// Older files keep texts as 8-bit strings without the mark and fonts as 60-byte
// records with an 8-bit face name.
TEST(ProjectMaps, OlderFormsOpen)
{
    TGPictureList store;
    TProject source(store);
    FillWithMaps(source);
    QByteArray file = Bytes(source);

    const QByteArray caption = StreamString(QStringLiteral("Серверная"));
    ASSERT_GT(file.indexOf(caption), 0);
    // QByteArray::replace changes every occurrence, so the label in both maps becomes 8-bit.
    file.replace(caption, StreamString(QStringLiteral("Серверная"), true));
    const QByteArray wideFace = QByteArray("A\0r\0i\0a\0l\0", 10);
    qsizetype face = file.indexOf(wideFace);
    int fonts = 0;
    // indexOf returns -1 once no wide face name is left, which ends the loop.
    while (face > 0) {
        const qsizetype record = face - 28 - 4 - 4;
        // The four bytes a fixed distance before the face name must be in the form written today;
        // this guards against editing the wrong place.
        ASSERT_EQ(file.mid(record, 4), testsupport::Hex("5C 00 00 00"));
        QByteArray ansiFace("Arial");
        ansiFace.resize(32, '\0');
        // The 64-byte wide name is replaced by a 32-byte 8-bit one padded with zero bytes.
        file.replace(face, 64, ansiFace);
        // The same four bytes get the older form's value, matching the shorter face name.
        file.replace(record, 4, testsupport::Hex("3C 00 00 00"));
        ++fonts;
        face = file.indexOf(wideFace);
    }
    ASSERT_GE(fonts, 2); // every font of the maps and the template

    TGPictureList readStore;
    TProject read(readStore);
    read.SetMapFactory(TProjectMapData::Create);
    const TProjectFile::TOpenResult r = TProjectFile::Load(file, read);
    ASSERT_TRUE(r.Ok) << r.Message.toStdString();
    auto *text = dynamic_cast<TGTextObject *>(MapData(read, 1)->Objects().Items(3));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Caption(), QStringLiteral("Серверная"));
    EXPECT_EQ(text->Font().Name(), QStringLiteral("Arial"));
    // Saved again it is in today's form.
    EXPECT_EQ(Bytes(read), Bytes(source));
}

TEST(ProjectMaps, DamagedMapLeavesTheOpenProject)
{
    TGPictureList store;
    TProject source(store);
    FillWithMaps(source);
    QByteArray file = Bytes(source);
    const qsizetype mark = file.lastIndexOf("GObject stream frame:");
    // Changing one letter of the last object's class name makes the reader meet a class that was
    // never registered.
    file[mark] = 'X';

    TGPictureList readStore;
    TProject read(readStore);
    read.SetMapFactory(TProjectMapData::Create);
    // The target already holds its own map and a picture, so a load that touched anything before
    // failing would change these bytes.
    readStore.AddOriginalStream(QByteArray("mine"));
    read.NewProject();
    const QByteArray before = Bytes(read);
    const TProjectFile::TOpenResult r = TProjectFile::Load(file, read);
    EXPECT_FALSE(r.Ok);
    // The message quotes the class name as read, with the 'X' put in above.
    EXPECT_EQ(r.Message, QStringLiteral("Класс XObject stream frame: не зарегистрирован."));
    // The failed Load leaves the open project as it was, with no partial maps or pictures.
    EXPECT_EQ(Bytes(read), before);
}

TEST(ProjectMaps, KorvanectlDumpsAndResavesIdentically)
{
    QTemporaryDir dir;
    TGPictureList store;
    TProject source(store);
    FillWithMaps(source);
    source.SetBackUpOnSave(false);
    const QString in = dir.filePath(QStringLiteral("plant.net"));
    const QString out = dir.filePath(QStringLiteral("again.net"));
    TProjectFile::Save(source, in);

    QProcess dump;
    // KORVANECTL_PATH is set at build time to the command-line tool under test.
    dump.start(QStringLiteral(KORVANECTL_PATH), {QStringLiteral("dump"), in});
    ASSERT_TRUE(dump.waitForFinished(60000));
    ASSERT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    const QString json = QString::fromUtf8(dump.readAllStandardOutput());
    EXPECT_TRUE(json.contains(source.Maps(1)->GUID()));
    // The dump writes JSON; the exact text "\"objects\": 4" pins both the key and how the count is
    // formatted.
    EXPECT_TRUE(json.contains(QStringLiteral("\"objects\": 4")));
    EXPECT_TRUE(json.contains(QStringLiteral("Этаж 2")));

    QProcess resave;
    resave.start(QStringLiteral(KORVANECTL_PATH), {QStringLiteral("resave"), in, out});
    ASSERT_TRUE(resave.waitForFinished(60000));
    ASSERT_EQ(resave.exitCode(), 0) << resave.readAllStandardError().toStdString();
    QFile a(in), b(out);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Resaving through the tool must reproduce the file byte for byte.
    EXPECT_EQ(a.readAll(), b.readAll());

    QFile junk(dir.filePath(QStringLiteral("junk.net")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file holds only this text, so it is not a complete project.
    junk.write("Picture List Stream frame");
    junk.close();
    dump.start(QStringLiteral(KORVANECTL_PATH), {QStringLiteral("dump"), junk.fileName()});
    ASSERT_TRUE(dump.waitForFinished(60000));
    EXPECT_EQ(dump.exitCode(), 1);
    // A file that is not a project fails with exit code 1 and the shared NotAProjectMessage.
    EXPECT_TRUE(QString::fromUtf8(dump.readAllStandardError()).contains(TProject::NotAProjectMessage()));
}

// The window's maps are editors: a project read into editors writes the same file,
// apart from what an editor changes on reading (view mode, no grid).
TEST(ProjectMaps, EditorMapsReadAndWriteTheSameMaps)
{
    TGPictureList store;
    TProject source(store);
    FillWithMaps(source);
    const QByteArray file = Bytes(source);

    TGPictureList readStore;
    TProject read(readStore);
    // Maps are read as editors, as in the program's window, and not as TProjectMapData.
    read.SetMapFactory([] { return std::make_unique<TEditorProjectMap>(); });
    ASSERT_TRUE(TProjectFile::Load(file, read).Ok);
    ASSERT_EQ(read.MapCount(), 2);
    auto *map = static_cast<TEditorProjectMap *>(read.Maps(1));
    EXPECT_EQ(map->GUID(), source.Maps(1)->GUID());
    EXPECT_EQ(map->ObjectCount(), 4);
    // An editor opened from a file starts read-only, whatever mode the map was saved in.
    EXPECT_TRUE(map->Editor()->ReadOnly());

    TGPictureList againStore;
    TProject again(againStore);
    // This project has no factory set, yet still reads the editors' bytes; the checks below cover
    // title and object count, not exact bytes.
    ASSERT_TRUE(TProjectFile::Load(Bytes(read), again).Ok);
    EXPECT_EQ(again.Maps(1)->Title(), QStringLiteral("Этаж 2"));
    EXPECT_EQ(again.Maps(1)->ObjectCount(), 4);
}
