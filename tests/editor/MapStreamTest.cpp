/*
 * Tests the map stream that WriteToStream writes and ReadFromStream reads back: a BMP thumbnail of
 * 266 × 162, then the object list, then the editor's properties. It also tests the kmap file built
 * on that stream, which carries the pictures a map uses. Write and Read wrap a byte buffer and
 * check that the reported count matches the bytes, so a read must consume the whole stream.
 * Reading leaves the editor read-only with the grid hidden, and damaged input must throw
 * EKorvaneError while leaving the editor usable. Several tests add or delete entries in the shared
 * global picture list.
 */
#include "EditorTestSupport.h"
#include "TestSupport.h"

#include "core/EKorvaneError.h"
#include "editor/MapBmp.h"
#include "editor/MapStream.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureObject.h"
#include "gobjects/TGPictureList.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <climits>

#include <gtest/gtest.h>

using testsupport::Hex;

namespace {

// 14-byte file header, 40-byte info header and 4 bytes per pixel with no palette: 14 + 40 + 172368
// = 172422.
constexpr int BmpSize = 14 + 40 + 266 * 162 * 4;

QByteArray Write(TGObjEditor &ed, TGObjEditorStreamWriteFlags flags)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    const qint64 n = ed.WriteToStream(buf, flags);
    // The returned count must equal what reached the buffer.
    EXPECT_EQ(n, bytes.size());
    return bytes;
}

void Read(TGObjEditor &ed, QByteArray bytes)
{
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    // The whole buffer must be consumed; a shorter count would mean bytes left unread.
    EXPECT_EQ(ed.ReadFromStream(buf), bytes.size());
}

QByteArray Str(const QString &s)
{
    // Serialises a string the same way the map does, to build expected bytes.
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    StreamIO::WriteStreamString(buf, s);
    return bytes;
}

QByteArray PngBytes(QRgb colour) { return testsupport::SolidPng(4, 4, colour); }

} // namespace

TEST(MapStream, ByteLayout)
{
    RegisterEditorTestClasses();
    TGObjEditor ed;
    AddBox(ed, TRect(1, 2, 3, 4));
    ed.SetGUID(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    ed.SetTitle(QStringLiteral("T"));
    ed.SetColor(0x00112233);
    ed.SetBgAlpha(200);
    ed.SetGridSize(16);
    ed.SetShowGrid(true);
    ed.SetPushSelectedOnTop(true);
    ed.SetAutoSize(false);
    ed.SetReadOnly(true);
    ed.SetIsPublished(true);
    ed.SetOwner(QStringLiteral("o"));

    // Object states and the published flag are left out, so the output holds no selection.
    const QByteArray bytes = Write(ed, gswfNoWriteObjStates | gswfNoPublished);
    // A standard 32-bit BMP whose file header covers it whole.
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    // Offset 2 is the file size, 10 the pixel offset, 18 and 22 the width and height, and 28 the
    // bits per pixel.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 2), quint32(BmpSize));
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 10), 54u);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 18), 266);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 22), 162);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 32);
    QImage thumb;
    ASSERT_TRUE(thumb.loadFromData(bytes.left(BmpSize), "BMP"));
    EXPECT_EQ(thumb.size(), QSize(266, 162));

    QByteArray list;
    {
        QBuffer buf(&list);
        buf.open(QIODevice::WriteOnly);
        // The list written on its own with false must match the second section exactly.
        ed.GObjects()->WriteToStream(buf, false);
    }
    EXPECT_EQ(bytes.mid(BmpSize, list.size()), list);
    // Expected property tail in write order, with strings in the stream's string form; it is
    // compared as hex so a mismatch shows where it lies.
    const QByteArray props = Hex("01 10 01 00 C8") + Str(QString()) + Hex("33 22 11 00 01") + Str("T") +
                             Str(QString()) + Str(ed.GUID()) + Hex("00") + Str(QString()) + Str("o") + Str(QString()) +
                             Str(QString());
    EXPECT_EQ(testsupport::ToHex(bytes.mid(BmpSize + list.size())), testsupport::ToHex(props));
    // Nothing may follow the properties.
    EXPECT_EQ(bytes.size(), BmpSize + list.size() + props.size());
}

TEST(MapStream, ReadingOpensInViewModeWithoutGridAndKeepsTheRest)
{
    RegisterEditorTestClasses();
    // Created in edit mode, so a read-only result comes from the read and not from the editor's
    // starting state.
    auto ed = NewShownEditor();
    AddBox(*ed, TRect(10, 10, 20, 20), 5);
    ed->SelectObject(ed->GObjects()->Items(0), true);
    ed->SetShowGrid(true);
    ed->SetGridSize(12);
    ed->SetIsPublished(true);
    ed->SetTitle(QStringLiteral("Схема"));
    ed->SetDescription(QStringLiteral("описание"));
    ed->SetBgAlpha(0);
    const QString guid = ed->GUID();

    struct Case
    {
        TGObjEditorStreamWriteFlags flags;
        bool published;
        bool selected;
    };
    // Flags 0 keep the selection and the published flag, NoWriteObjStates drops the selection, and
    // adding NoPublished drops the published flag too.
    for (const Case &c : {Case{0, true, true}, Case{gswfNoWriteObjStates, true, false},
                          Case{gswfNoWriteObjStates | gswfNoPublished, false, false}}) {
        auto back = NewShownEditor();
        Read(*back, Write(*ed, c.flags));
        EXPECT_TRUE(back->ReadOnly());
        // Grid visibility is not restored, although the grid size is.
        EXPECT_FALSE(back->ShowGrid());
        EXPECT_EQ(back->GridSize(), 12);
        EXPECT_EQ(back->IsPublished(), c.published);
        EXPECT_EQ(back->Title(), QStringLiteral("Схема"));
        EXPECT_EQ(back->Description(), QStringLiteral("описание"));
        EXPECT_EQ(back->BgAlpha(), 0);
        EXPECT_EQ(back->GUID(), guid);
        // The box was added with group 5, so the highest group id is recovered from the objects.
        EXPECT_EQ(back->MaxGroupID(), 5);
        EXPECT_EQ(back->SelectedCount(), c.selected ? 1 : 0);
        // A fresh read does not count as a change.
        EXPECT_FALSE(back->IsChanged());
        EXPECT_EQ(back->Thumbnail().size(), QSize(266, 162));
    }
}

TEST(MapStream, WritingMarksTheMapSavedUnlessAskedNotTo)
{
    auto ed = NewShownEditor();
    ed->SetTitle(QStringLiteral("x"));
    ASSERT_TRUE(ed->IsChanged());
    // NoChangeEditorState leaves the unsaved mark in place; a plain write clears it.
    Write(*ed, gswfNoWriteObjStates | gswfNoChangeEditorState);
    EXPECT_TRUE(ed->IsChanged());
    Write(*ed, gswfNoWriteObjStates);
    EXPECT_FALSE(ed->IsChanged());
}

TEST(MapStream, MissingBackgroundKeepsItsGuidButNoIndex)
{
    auto ed = NewShownEditor();
    TGPictureList &pics = TGPictureList::Global();
    const int idx = pics.AddOriginalStream(PngBytes(qRgb(9, 9, 9)));
    ed->SetBackgroundIdx(idx);
    const QString guid = ed->BackgroundGUID();
    ASSERT_FALSE(guid.isEmpty());
    const QByteArray bytes = Write(*ed, 0);
    // The picture is removed from the global list after writing, so the read meets a GUID with no
    // picture.
    pics.Delete(pics.GUIDToIdx(guid));
    auto back = NewShownEditor();
    Read(*back, bytes);
    EXPECT_EQ(back->BackgroundGUID(), guid);
    EXPECT_EQ(back->BackgroundIdx(), -1);
}

TEST(MapStream, DamagedStreamsFailAndLeaveTheEditorUsable)
{
    RegisterEditorTestClasses();
    auto src = NewShownEditor();
    AddBox(*src, TRect(10, 10, 20, 20));
    AddBox(*src, TRect(30, 10, 40, 20));
    const QByteArray good = Write(*src, 0);

    // Cuts: empty, inside the file header, inside the pixels, exactly at the end of the thumbnail,
    // inside the object list, near the end, and one byte short of the end.
    const qsizetype cuts[] = {0, 10, 100, BmpSize, BmpSize + 30, BmpSize + 60, good.size() - 40, good.size() - 1};
    for (qsizetype cut : cuts) {
        auto ed = NewShownEditor();
        // The target starts with one box of its own; after the failure and a good read it must
        // hold exactly the source's two boxes.
        AddBox(*ed, TRect(0, 0, 5, 5));
        QByteArray bytes = good.left(cut);
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        EXPECT_THROW(ed->ReadFromStream(buf), EKorvaneError) << cut;
        // After a failed read the editor is still read-only with nothing selected, and it can
        // repaint and read again.
        EXPECT_TRUE(ed->ReadOnly());
        EXPECT_EQ(ed->SelectedCount(), 0);
        ed->RepaintObjects();
        Read(*ed, good);
        EXPECT_EQ(ed->GObjects()->Count(), 2);
    }

    // A BMP header that claims more than there is.
    QByteArray lying = good;
    // The file-size field is raised to 0x7FFFFFFF, so the header claims far more bytes than the
    // buffer holds.
    qToLittleEndian<quint32>(0x7FFFFFFF, lying.data() + 2);
    auto ed = NewShownEditor();
    QBuffer buf(&lying);
    buf.open(QIODevice::ReadOnly);
    EXPECT_THROW(ed->ReadFromStream(buf), EKorvaneError);
}

TEST(MapStream, UnknownClassStopsTheRead)
{
    RegisterEditorTestClasses();
    auto src = NewShownEditor();
    AddBox(*src, TRect(10, 10, 20, 20));
    QByteArray bytes = Write(*src, 0);
    const int at = bytes.indexOf("TEdBox");
    ASSERT_GT(at, 0);
    // The replacement has the same length, so every length prefix stays valid and only the class
    // lookup fails.
    bytes.replace(at, 6, "TEdBoy");
    auto ed = NewShownEditor();
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    try {
        ed->ReadFromStream(buf);
        FAIL() << "no error";
    } catch (const EKorvaneError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Класс TEdBoy не зарегистрирован."));
    }
    // No object from the failed read is kept.
    EXPECT_EQ(ed->GObjects()->Count(), 0);
}

TEST(Kmap, AddedTwiceGivesTwoMapsWithOneGuidAndKeepsPresentPictures)
{
    RegisterEditorTestClasses();
    TGPictureList &pics = TGPictureList::Global();
    auto ed = NewShownEditor();
    const int idx = pics.AddOriginalStream(PngBytes(qRgb(200, 0, 0)));
    const QString guid = pics.IdxToGUID(idx);
    ed->SetBackgroundIdx(idx);
    AddBox(*ed, TRect(10, 10, 20, 20));
    const QByteArray file = ed->SaveKmap();
    // A kmap file starts with a text marker before the stream.
    EXPECT_TRUE(file.startsWith("Korvane Map File --- "));

    // Elsewhere the picture is missing: it comes with the file.
    pics.Delete(idx);
    auto first = NewShownEditor();
    ASSERT_TRUE(first->LoadKmap(file));
    const int added = pics.GUIDToIdx(guid);
    ASSERT_GE(added, 0);
    // The added picture has the original bytes and becomes the background.
    EXPECT_EQ(pics.GetItemStream(added), PngBytes(qRgb(200, 0, 0)));
    EXPECT_EQ(first->BackgroundIdx(), added);

    // Present pictures are not replaced.
    pics.Delete(added);
    // A different picture is now registered under the same GUID; loading must keep it rather than
    // the file's copy.
    pics.AddOriginalStream(PngBytes(qRgb(0, 200, 0)), guid);
    auto second = NewShownEditor();
    ASSERT_TRUE(second->LoadKmap(file));
    EXPECT_EQ(pics.GetItemStream(pics.GUIDToIdx(guid)), PngBytes(qRgb(0, 200, 0)));
    EXPECT_EQ(first->GUID(), ed->GUID());
    EXPECT_EQ(second->GUID(), ed->GUID());
    EXPECT_EQ(second->GObjects()->Count(), 1);
    EXPECT_EQ(second->SelectedCount(), 0);
    EXPECT_FALSE(second->IsPublished());

    auto third = NewShownEditor();
    // A truncated marker and text without the marker both fail.
    EXPECT_FALSE(third->LoadKmap(QByteArray("Korvane Map File --")));
    EXPECT_FALSE(third->LoadKmap(QByteArray("Not a map file at all, no")));
}

TEST(Kmap, CarriesThePicturesOfIconsPictureObjectsAndBackground)
{
    TGPictureList &pics = TGPictureList::Global();
    const int a = pics.AddOriginalStream(PngBytes(qRgb(1, 1, 1)));
    const int b = pics.AddOriginalStream(PngBytes(qRgb(2, 2, 2)));
    const int c = pics.AddOriginalStream(PngBytes(qRgb(3, 3, 3)));
    auto ed = NewShownEditor();
    // Two icons share picture a, so the GUID list must hold it only once.
    for (int idx : {a, a}) {
        auto icon = std::make_unique<TGIconObject>();
        icon->SetImageIndex(idx);
        ed->GObjects()->Add(std::move(icon));
    }
    auto picture = std::make_unique<TGPictureObject>();
    picture->SetImageIndex(b);
    ed->GObjects()->Add(std::move(picture));
    ed->SetBackgroundIdx(c);
    QStringList expected{pics.IdxToGUID(a), pics.IdxToGUID(b), pics.IdxToGUID(c)};
    // GetPicGUIDs is expected sorted and free of duplicates.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ed->GetPicGUIDs(), expected);

    const QByteArray file = ed->SaveKmap();
    TGPictureList carried;
    QByteArray copy = file;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    // ReadKmapHead collects the carried pictures into a separate list.
    ASSERT_TRUE(MapStream::ReadKmapHead(buf, carried));
    EXPECT_EQ(carried.Count(), 3);
    EXPECT_EQ(carried.GetItemStream(carried.GUIDToIdx(pics.IdxToGUID(b))), PngBytes(qRgb(2, 2, 2)));
}

// The thumbnail's height is signed (its sign gives the row order), so its size must be
// taken without overflow; one that no picture can have fails the read.
TEST(MapStream, ThumbnailHeightsAtTheIntLimits)
{
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(0xff102030);
    QByteArray good;
    {
        QBuffer buf(&good);
        buf.open(QIODevice::WriteOnly);
        MapBmp::Write(buf, picture);
    }
    struct Case
    {
        qint32 height;
        bool throws;
        bool decodes;
    } cases[] = {
        {3, false, true},
        {-3, false, true}, // top-down rows
        {4097, false, false},
        {INT_MAX, false, false},
        {INT_MIN + 1, false, false},
        {INT_MIN, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        // Trailing bytes show whether Read stops at the end of the BMP.
        QByteArray bytes = good + "after";
        // Offset 22 is the height field; only the height changes, and the pixels stay those of a 4
        // × 3 picture.
        qToLittleEndian<qint32>(c.height, bytes.data() + 22);
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        QImage thumb;
        if (c.throws) {
            EXPECT_THROW(MapBmp::Read(buf, thumb), EKorvaneError);
            continue;
        }
        // Even an unusable height must not move the read past the written BMP.
        EXPECT_EQ(MapBmp::Read(buf, thumb), good.size()) << "the stream goes on after the pixels";
        EXPECT_EQ(thumb.isNull(), !c.decodes);
        if (c.decodes)
            EXPECT_EQ(thumb.size(), QSize(4, 3));
    }
}
