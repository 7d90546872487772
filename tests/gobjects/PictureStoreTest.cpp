/*
 * Tests for TGPictureList, the store that keeps each picture's original bytes under a GUID and
 * decodes them only when needed. A stream holds a store mark, an ID counter, a count and one
 * marked entry per picture; the tests check that layout, a byte-exact round trip, damaged streams,
 * the placeholder for missing or undecodable pictures, BMP size checks, GUID lookup and
 * duplicates, fitting a picture into a rectangle, drawing, greying and tiling, and files.
 * TTestIcon shows how a TGPictureUser re-resolves its index from its GUID when the users are
 * invalidated after a delete or add.
 */
#include "ObjectBaseTestClasses.h"
#include "TestSupport.h"

#include "core/EKorvaneError.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGPictureUser.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using testsupport::Hex;
using testsupport::ToHex;

namespace {

// Length 25; reading stops right after these bytes when they don't match.
const QByteArray StoreMark("Picture List Stream frame");
// Length 30; the entry's four-byte size field follows directly after it.
const QByteArray EntryMark("Picture List Item Stream frame");
// Fixed GUIDs in uppercase braced form; lookup compares them by case, so the lowercase form finds
// nothing.
const QString GuidA = QStringLiteral("{00000000-0000-0000-0000-00000000000A}");
const QString GuidB = QStringLiteral("{00000000-0000-0000-0000-00000000000B}");

QByteArray Png(int w, int h, QRgb colour) { return testsupport::SolidPng(w, h, colour); }

// Writes the store to bytes and checks that the returned count equals the bytes written.
QByteArray Write(TGPictureList &store)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const qint64 n = store.WriteToStream(buffer);
    EXPECT_EQ(n, bytes.size());
    return bytes;
}

qint64 Read(TGPictureList &store, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return store.ReadFromStream(buffer);
}

// An icon as the picture store sees it: a GUID and an index looked up from it.
class TTestIcon : public TTestBox, public TGPictureUser
{
public:
    // Registers as a puIcon user and resolves its index at once, so FIndex is valid straight after
    // construction.
    TTestIcon(TGPictureList &store, const QString &guid)
        : TGPictureUser(this, puIcon), FStore(store), FGuid(guid) { InvalidatePictureIDX(); }
    // Called for every user by InvalidateAll; re-resolves the same GUID, so the index follows the
    // picture when it is deleted or added again.
    void InvalidatePictureIDX() override { FIndex = FStore.GUIDToIdx(FGuid); }
    // Keeps the index of each deleted picture so the test can check the notice.
    void OnPicDelete(TGPictureList *, int Index) override { Deleted.push_back(Index); }

    TGPictureList &FStore;
    QString FGuid;
    int FIndex = -1;
    std::vector<int> Deleted;
};

// A transparent ARGB canvas, so any pixel nothing was drawn on has alpha 0.
QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

TEST(PictureStore, EmptyStoreStreamsMarkCounterAndCount)
{
    TGPictureList store;
    // The mark, then the ID counter and the count as four bytes each.
    EXPECT_EQ(ToHex(Write(store)), ToHex(StoreMark + Hex("01 00 00 00 00 00 00 00")));
}

TEST(PictureStore, StreamRoundTripKeepsBytesAndDecodesLater)
{
    TGPictureList store;
    int notices = 0;
    store.SetOnChangeState([&](TGPictureList *) { ++notices; });
    const QByteArray png = Png(3, 2, qRgb(255, 0, 0));
    EXPECT_EQ(store.AddOriginalStream(png, GuidA), 0);
    // Bytes that are not a picture are stored too; indices follow the order of adding.
    EXPECT_EQ(store.AddOriginalStream(QByteArray("not a picture"), GuidB), 1);
    EXPECT_TRUE(store.Changed());
    EXPECT_EQ(store.IdCounter(), 3u);
    // One change notice per add.
    EXPECT_EQ(notices, 2);

    const QByteArray bytes = Write(store);
    // Writing clears the changed flag and sends one more notice.
    EXPECT_FALSE(store.Changed());
    EXPECT_EQ(notices, 3);
    EXPECT_TRUE(bytes.startsWith(StoreMark + Hex("03 00 00 00 02 00 00 00 4E 00 00 00 FF FE 7B 00")));
    // The entry mark, a four-byte length and the raw bytes, kept as they came.
    EXPECT_TRUE(bytes.contains(EntryMark + QByteArray::fromRawData("\x0d\0\0\0", 4) + "not a picture"));

    TGPictureList copy;
    EXPECT_EQ(Read(copy, bytes), bytes.size());
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.IdCounter(), 3u);
    EXPECT_EQ(copy.IdxToGUID(0), GuidA);
    EXPECT_EQ(copy.GetItemStream(0), png);
    // The sum of both stored byte streams: the PNG plus the 13 bytes of "not a picture".
    EXPECT_EQ(copy.FullStreamSize(), png.size() + 13);
    EXPECT_EQ(copy.GetPicBounds(0), TRect(0, 0, 3, 2));
    EXPECT_EQ(copy.Items(0).pixel(0, 0), qRgb(255, 0, 0));
    // A store read from bytes writes back exactly the same bytes.
    EXPECT_EQ(Write(copy), bytes);
}

TEST(PictureStore, PlaceholderStandsInForMissingAndBrokenPictures)
{
    TGPictureList store;
    // A valid PNG signature followed by junk: stored, but undecodable.
    store.AddOriginalStream(QByteArray("\x89PNG\r\n\x1a\n garbage"), GuidA);
    const QImage &nopic = TGPictureList::NoPicture();
    ASSERT_EQ(nopic.size(), QSize(32, 32));
    EXPECT_GT(qAlpha(nopic.pixel(16, 16)), 200); // the bar crosses the centre
    EXPECT_EQ(qAlpha(nopic.pixel(0, 31)), 0);    // transparent outside the ring
    // Index -1, an index that fails to decode, and index 5 past the end all give the 32 x 32
    // placeholder.
    for (int index : {-1, 0, 5}) {
        EXPECT_EQ(store.Items(index), nopic) << index;
        EXPECT_EQ(store.GetPicBounds(index), TRect(0, 0, 32, 32)) << index;
        EXPECT_FALSE(store.DisableItems(index).isNull()) << index;
    }
    EXPECT_FALSE(store.IsDecoded(0));
    // The 8-byte PNG signature plus the 8 bytes of " garbage" are kept as stored.
    EXPECT_EQ(store.GetItemStream(0).size(), 16);
}

// A BMP is decoded only when it holds the rows its header claims (the last row may lack
// its padding): a few bytes claiming a huge canvas are a broken picture, not a canvas.
TEST(PictureStore, BmpMustHoldTheRowsItClaims)
{
    QByteArray bmp;
    {
        QImage image(3, 2, QImage::Format_RGB888);
        image.fill(qRgb(0, 0, 255));
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "BMP"));
    }
    ASSERT_EQ(bmp.size(), 54 + 2 * 12); // 24-bit rows of 9 bytes padded to 12
    auto withSize = [&](quint32 width, quint32 height) {
        QByteArray b = bmp;
        // The width field at offset 18 and the height field at offset 22, both little-endian.
        qToLittleEndian(width, b.data() + 18);
        qToLittleEndian(height, b.data() + 22);
        return b;
    };
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        bool Decoded;
    } cases[] = {
        {"whole", bmp, true},
        {"last row without padding", bmp.left(bmp.size() - 3), true},
        {"last row short", bmp.left(bmp.size() - 4), false},
        {"claims 9,240,580 columns", withSize(9240580, 2), false},
        {"claims more pixels than 64 bits count", withSize(0x7fffffff, 0x7fffffff), false},
        {"claims the most negative height", withSize(3, 0x80000000), false},
    };
    for (const auto &c : cases) {
        TGPictureList store;
        store.AddOriginalStream(c.Bytes, GuidA);
        EXPECT_EQ(store.Items(0) != TGPictureList::NoPicture(), c.Decoded) << c.Name;
    }
}

TEST(PictureStore, AddingAKnownGuidAddsNothing)
{
    TGPictureList set;
    set.AddOriginalStream(Png(1, 1, 0xff00ff00), GuidA);
    set.AddOriginalStream(Png(2, 2, 0xff0000ff), GuidB);
    TGPictureList store;
    store.AddOriginalStream(Png(1, 1, 0xff00ff00), GuidA);
    // Two passes over both pictures; each GUID already present is skipped, so the count stays 2.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < set.Count(); ++i)
            store.AddOriginalStream(set.GetItemStream(i), set.IdxToGUID(i));
    EXPECT_EQ(store.Count(), 2);
    // A known GUID returns -1 and stores nothing, even with different bytes.
    EXPECT_EQ(store.AddOriginalStream(QByteArray("x"), GuidB), -1);
    EXPECT_EQ(store.GUIDToIdx(GuidB.toLower()), -1);
    QStringList guids;
    store.GetFullGuidList(guids);
    EXPECT_EQ(guids, QStringList({GuidA, GuidB}));

    QByteArray bytes("abc");
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    stream.seek(2);
    // Without a GUID a new one is generated; the stream is read from its start, not from its
    // current position.
    const int i = store.AddOriginalStream(stream);
    EXPECT_EQ(store.GetItemStream(i), QByteArray("abc")); // the whole stream, from its start
    // 38 characters: a braced GUID with 32 hex digits and 4 hyphens.
    EXPECT_EQ(store.IdxToGUID(i).size(), 38);
}

TEST(PictureStore, DamagedStoreStreams)
{
    TGPictureList source;
    source.AddOriginalStream(QByteArray("one"), GuidA);
    source.AddOriginalStream(QByteArray("two"), GuidB);
    const QByteArray good = Write(source);
    const qsizetype firstEntry = good.indexOf(EntryMark);

    QByteArray badEntry = good;
    badEntry[firstEntry] = 'p';
    QByteArray hugeCount = good;
    // The count field, 4 bytes after the store mark.
    hugeCount.replace(StoreMark.size() + 4, 4, Hex("FF FF FF 7F"));
    QByteArray hugeSize = good;
    // The size field right after the last entry's 30-character mark.
    hugeSize.replace(good.lastIndexOf(EntryMark) + 30, 4, Hex("FF FF FF 7F"));

    // An entry whose mark is damaged keeps no bytes and reading goes on after the
    // 30 bytes; the entry's own bytes are then taken as the next GUID's length.
    TGPictureList store;
    Read(store, badEntry);
    ASSERT_GE(store.Count(), 1);
    EXPECT_EQ(store.IdxToGUID(0), GuidA);
    EXPECT_TRUE(store.GetItemStream(0).isEmpty());
    EXPECT_FALSE(store.IsDecoded(0));

    TGPictureList counted;
    // A count far past the data stops reading at the end, with the whole input consumed and two
    // pictures read.
    EXPECT_EQ(Read(counted, hugeCount), good.size());
    EXPECT_EQ(counted.Count(), 2);

    TGPictureList sized;
    Read(sized, hugeSize);
    ASSERT_EQ(sized.Count(), 2);
    // A size past the end still yields the remaining bytes of the entry.
    EXPECT_EQ(sized.GetItemStream(1), QByteArray("two"));

    // A wrong store mark reads nothing more and keeps the pictures.
    TGPictureList kept;
    kept.AddOriginalStream(QByteArray("x"), GuidA);
    int notices = 0;
    kept.SetOnChangeState([&](TGPictureList *) { ++notices; });
    QByteArray badStore = good;
    badStore[0] = 'p';
    // 25 bytes is exactly the store mark's length.
    EXPECT_EQ(Read(kept, badStore), 25);
    EXPECT_EQ(kept.Count(), 1);
    EXPECT_FALSE(kept.Changed());
    // The single notice comes from the read itself, since the handler was set after the add.
    EXPECT_EQ(notices, 1);
}

TEST(PictureStore, ProportionalDestinations)
{
    TGPictureList store;
    store.AddOriginalStream(Png(200, 100, 0xffffffff));
    store.AddOriginalStream(Png(20, 10, 0xffffffff));
    const TPictureDrawOptions prop = PictureDrawOption(doProp);
    const TPictureDrawOptions noZoom = doProp | doNoZoom;
    struct Case { int index; TRect r; TPictureDrawOptions options; TRect expected; } cases[] = {
        {0, TRect(0, 0, 100, 100), prop, TRect(0, 25, 100, 75)},
        {0, TRect(10, 10, 110, 110), noZoom, TRect(10, 35, 110, 85)}, // too big to keep its size
        {1, TRect(0, 0, 100, 100), noZoom, TRect(40, 45, 60, 55)},
        {1, TRect(0, 0, 100, 100), prop, TRect(0, 25, 100, 75)},
        {1, TRect(0, 0, 31, 100), prop, TRect(0, 42, 31, 58)}, // 15.5 rounds to even
        {0, TRect(0, 0, 100, 100), 0, TRect(0, 0, 100, 100)},
        {0, TRect(5, 5, 5, 50), prop, TRect()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(store.DrawDestination(c.r, c.index, c.options), c.expected)
            << c.index << " " << c.r.Width() << "x" << c.r.Height();
}

TEST(PictureStore, DrawClipsStretchesAndGreys)
{
    TGPictureList store;
    store.AddOriginalStream(Png(4, 4, qRgb(200, 100, 50)));
    // Weighted grey with rounding: 60 + 59 + 5.5 + 0.5 = 125.
    const int grey = int(0.3 * 200 + 0.59 * 100 + 0.11 * 50 + 0.5);

    QImage clipped = Canvas(10, 10);
    {
        QPainter p(&clipped);
        store.Draw(p, TRect(2, 2, 10, 10), false, 0);
    }
    EXPECT_EQ(clipped.pixel(2, 2), qRgb(200, 100, 50));
    EXPECT_EQ(clipped.pixel(5, 5), qRgb(200, 100, 50));
    // Without stretching the 4 x 4 picture covers only pixels 2 to 5 from the rectangle's corner.
    EXPECT_EQ(qAlpha(clipped.pixel(6, 6)), 0); // not stretched

    QImage disabled = Canvas(8, 8);
    {
        QPainter p(&disabled);
        store.Draw(p, TRect(0, 0, 8, 8), 0, doDisabled | doStreach);
    }
    const QRgb px = disabled.pixel(4, 4);
    EXPECT_NEAR(qRed(px), grey, 1);
    EXPECT_NEAR(qGreen(px), grey, 1);
    EXPECT_NEAR(qBlue(px), grey, 1);
    // The disabled variant is drawn at alpha 204, about 80 % of 255.
    EXPECT_NEAR(qAlpha(px), 204, 1);

    const QImage variant = store.DisableItems(0);
    EXPECT_EQ(variant.pixel(0, 0), qRgba(grey, grey, grey, 204));

    QImage tiled = Canvas(10, 10);
    {
        QPainter p(&tiled);
        store.Tile(p, TRect(1, 1, 9, 9), 0);
    }
    EXPECT_EQ(tiled.pixel(8, 8), qRgb(200, 100, 50));
    // The right and bottom edges are exclusive: pixel 8 is filled and pixel 9 stays transparent.
    EXPECT_EQ(qAlpha(tiled.pixel(9, 9)), 0);
    EXPECT_EQ(qAlpha(tiled.pixel(0, 5)), 0);

    // Tiles start at the rectangle's corner, not at the canvas's.
    QImage stripes(3, 1, QImage::Format_ARGB32);
    stripes.setPixel(0, 0, qRgb(255, 0, 0));
    stripes.setPixel(1, 0, qRgb(0, 0, 255));
    stripes.setPixel(2, 0, qRgb(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    stripes.save(&buffer, "PNG");
    const int striped = store.AddOriginalStream(png);
    QImage pattern = Canvas(10, 3);
    {
        QPainter p(&pattern);
        store.Tile(p, TRect(2, 1, 9, 3), striped);
    }
    for (int x = 2; x < 9; ++x)
        EXPECT_EQ(pattern.pixel(x, 2), (x - 2) % 3 == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255)) << x;
    EXPECT_EQ(qAlpha(pattern.pixel(9, 2)), 0);
    EXPECT_EQ(qAlpha(pattern.pixel(5, 0)), 0);
}

TEST(PictureStore, DeletedPictureComesBackByGuid)
{
    TGPictureList store;
    store.AddOriginalStream(Png(1, 1, 0xff000000), GuidA);
    store.AddOriginalStream(Png(2, 2, 0xff000000), GuidB);
    TTestIcon icon(store, GuidB);
    EXPECT_EQ(icon.FIndex, 1);
    EXPECT_EQ(TGPictureUser::Users(TGPictureUser::puIcon).size(), 1u);
    EXPECT_TRUE(TGPictureUser::Users(TGPictureUser::puPicture).empty());

    const QByteArray set = store.GetItemStream(1);
    store.Delete(1);
    // Delete tells each user the index of the removed picture.
    EXPECT_EQ(icon.Deleted, std::vector<int>({1}));
    TGPictureUser::InvalidateAll();
    EXPECT_EQ(icon.FIndex, -1);
    // The icon keeps its GUID when its picture is gone, so it can find the picture again later.
    EXPECT_EQ(icon.FGuid, GuidB);

    store.AddOriginalStream(set, GuidB);
    TGPictureUser::InvalidateAll();
    // Added again under its GUID, the picture takes index 1 once more and the icon finds it there.
    EXPECT_EQ(icon.FIndex, 1);
}

TEST(PictureStore, FilesAndAddFromFile)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("p.png"));
    {
        QFile f(png);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Png(5, 6, 0xff112233));
    }
    TGPictureList store;
    // Adding a file returns the index of the new picture and gives it a generated braced GUID.
    const int i = store.Add(png);
    EXPECT_EQ(store.GetPicBounds(i), TRect(0, 0, 5, 6));
    EXPECT_TRUE(store.IdxToGUID(i).startsWith(QLatin1Char('{')));
    EXPECT_THROW(store.Add(dir.filePath(QStringLiteral("missing.png"))), EKorvaneError);

    const QString kpics = dir.filePath(QStringLiteral("set.kpics"));
    const qint64 written = store.WriteToFile(kpics);
    // WriteToFile returns the number of bytes written, which equals the file's size.
    EXPECT_EQ(QFileInfo(kpics).size(), written);
    TGPictureList again;
    EXPECT_EQ(again.ReadFromFile(kpics), written);
    EXPECT_EQ(again.GetItemStream(0), store.GetItemStream(0));
    // Reading a file that does not exist throws.
    EXPECT_THROW(again.ReadFromFile(dir.filePath(QStringLiteral("none.kpics"))), EKorvaneError);
}

TEST(PictureStore, EncoderLookup)
{
    QByteArray format;
    // A known MIME type gives a non-negative result and fills in the format name; an unknown one
    // gives -1 and has no format to fill.
    EXPECT_GE(TGPictureList::GetEncoderClsid("image/png", &format), 0);
    EXPECT_EQ(format, QByteArray("png"));
    EXPECT_EQ(TGPictureList::GetEncoderClsid("image/x-none"), -1);
}
