/*
 * Tests for TGPictureObject: how its client and bounds follow the picture, its frame and its
 * scale; loading an image file into the shared picture store; writing and reading its record,
 * including an embedded image that must come back byte for byte; damaged records that must fail
 * with a message; and what it paints once its GUID is no longer in the store. The tests work on
 * TGPictureList::Global(), so most begin with FreshStoreWithPicture and then use picture index 0.
 * Two local helpers build a record with a chosen embedded-image tail and read a record back,
 * returning the error message or an empty string.
 */
#include "ImageCompare.h"
#include "ShapeTestSupport.h"
#include "TestSupport.h"

#include "core/EKorvaneError.h"
#include "gobjects/TGPictureObject.h"
#include "gobjects/TGPictureUser.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace shapetest;
using testsupport::Hex;
using testsupport::MatchesExpectedImage;

namespace {

// A record whose embedded-image flag (the last four bytes of a record without an
// image) is replaced by `embedded`.
QByteArray WithEmbedded(TGPictureObject &obj, const QByteArray &embedded)
{
    QByteArray bytes = Record(obj);
    // Drops the four flag bytes of a record without an embedded image before appending the
    // replacement.
    bytes.chop(4);
    return bytes + embedded;
}

// Returns the EKorvaneError message from reading the bytes, or an empty string when reading
// succeeds.
QString ReadError(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TGPictureObject obj;
    try {
        obj.ReadFromStream(buffer);
    } catch (const EKorvaneError &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(PictureObjectSize, ScaleFitsTheClientToThePicture)
{
    FreshStoreWithPicture();
    const struct
    {
        bool frame;
        int percent;
        int client;
    } cases[] = {{true, 100, 48}, {false, 100, 38}, {true, 50, 32}, {false, 150, 54}};
    for (const auto &c : cases) {
        TGPictureObject pic;
        pic.SetShowFrame(c.frame);
        pic.SetImageIndex(0);
        pic.ScaleTo(c.percent);
        EXPECT_EQ(pic.ClientRect(), TRect(0, 0, c.client, c.client)) << c.frame << " " << c.percent;
        EXPECT_EQ(pic.GetBoundsRect().Width(), c.client + 6);
    }
}

TEST(PictureObjectSize, ImageFromFileAddsToTheStore)
{
    FreshStoreWithPicture();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.png"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(PicturePng(QSize(64, 40)));
    f.close();
    TGPictureObject pic;
    EXPECT_TRUE(pic.ImageFromFile(path));
    // The global store already holds one picture here, so the file's picture is added at index 1
    // and the object takes its GUID.
    EXPECT_EQ(pic.ImageIndex(), 1);
    EXPECT_EQ(pic.GUID(), TGPictureList::Global().IdxToGUID(1));
    // A 64 x 40 picture gives an 80 x 56 client: 16 added to each side.
    EXPECT_EQ(pic.ClientRect(), TRect(0, 0, 80, 56));
    // A file that does not exist throws rather than returning false.
    EXPECT_THROW(pic.ImageFromFile(dir.filePath(QStringLiteral("missing.png"))), EKorvaneError);
}

TEST(PictureObjectRecord, FieldsAndRoundTrip)
{
    FreshStoreWithPicture();
    TGPictureObject pic;
    pic.SetImageIndex(0);
    pic.SetShowFrame(false);
    const QByteArray tail = Tail(pic);
    EXPECT_EQ(tail.mid(16, 19), QByteArray("Picture Data Stream"));
    // The last five bytes are the frame byte followed by the four-byte embedded-image flag, all
    // zero here.
    EXPECT_EQ(tail.right(5), Hex("00 00000000")) << "no frame, no embedded image";

    auto back = ReadBack<TGPictureObject>(Record(pic));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GUID(), pic.GUID());
    EXPECT_EQ(back->ImageIndex(), 0);
    EXPECT_FALSE(back->ShowFrame());
    EXPECT_EQ(back->ClientRect(), pic.ClientRect());
}

TEST(PictureObjectRecord, EmbeddedImageIsKeptAndWrittenBackAsItCame)
{
    TGPictureObject pic;
    const QByteArray png = PicturePng(QSize(8, 8));
    // The flag bytes, then the PNG's length as four little-endian bytes with only the low two set,
    // which holds while the PNG is under 64 KiB, then the PNG itself.
    QByteArray embedded = Hex("01000000");
    embedded += char(png.size() & 0xFF);
    embedded += char((png.size() >> 8) & 0xFF);
    embedded += QByteArray(2, '\0');
    embedded += png;
    const QByteArray bytes = WithEmbedded(pic, embedded);
    auto back = ReadBack<TGPictureObject>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->EmbeddedPicture().size(), QSize(8, 8));
    // Writing the read object back reproduces the exact input, embedded image included.
    EXPECT_EQ(Record(*back), bytes);
}

TEST(PictureObjectRecord, DamagedRecordsFail)
{
    TGPictureObject pic;
    QByteArray badMark = Record(pic);
    // Damages the first character of the record's mark; the expected message is that exact short
    // text.
    badMark[badMark.indexOf("Picture Data Stream")] = 'p';
    EXPECT_EQ(ReadError(badMark), QStringLiteral("Неверные"));

    // An embedded image longer than the record: an error, not a huge allocation.
    const QString tooLong = ReadError(WithEmbedded(pic, Hex("01000000 FFFFFF7F 89504E47")));
    EXPECT_TRUE(tooLong.endsWith(QStringLiteral("TGPictureObject.ReadFromStream"))) << tooLong.toStdString();
    EXPECT_FALSE(ReadError(WithEmbedded(pic, Hex("01000000"))).isEmpty()) << "size missing";
}

TEST(PictureObjectStore, UnknownGuidPaintsOnlyTheHandles)
{
    FreshStoreWithPicture();
    TGPictureObject pic;
    pic.SetImageIndex(0);
    // Deleting the picture and invalidating every user makes the object's GUID resolve to no
    // index.
    TGPictureList::Global().Delete(0);
    TGPictureUser::InvalidateAll();
    EXPECT_EQ(pic.ImageIndex(), -1);

    QImage img = Canvas(60, 60);
    const QImage before = img;
    QPainter p(&img);
    pic.PaintTo(p, QPoint(2, 2));
    // Unselected and without a picture, painting leaves every pixel unchanged.
    EXPECT_EQ(img, before);
    pic.SetStates({goSelected});
    pic.PaintTo(p, QPoint(2, 2));
    p.end();
    // Once selected, only the selection handles are painted; the first one covers the paint
    // origin.
    EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::black)) << "handle 1";

    // Adding a picture under the same GUID and invalidating again restores index 0.
    TGPictureList::Global().AddOriginalStream(PicturePng(), pic.GUID());
    TGPictureUser::InvalidateAll();
    EXPECT_EQ(pic.ImageIndex(), 0);
}

TEST(PictureObjectPainting, FramedUnframedStretchedAndSelected)
{
    FreshStoreWithPicture();
    QImage img = Canvas(250, 90, QColor(230, 230, 230));
    QPainter p(&img);
    TGPictureObject framed, plain, stretched;
    for (TGPictureObject *o : {&framed, &plain, &stretched})
        o->SetImageIndex(0);
    plain.SetShowFrame(false);
    plain.ScaleTo100();
    stretched.ScaleTo(200);
    stretched.SetStates({goSelected});
    framed.PaintTo(p, QPoint(5, 5));
    plain.PaintTo(p, QPoint(70, 5));
    stretched.PaintTo(p, QPoint(130, 5));
    p.end();
    // Three objects side by side (framed, unframed at 100 %, selected at 200 %) compared against
    // the stored reference image.
    EXPECT_TRUE(MatchesExpectedImage(img, QStringLiteral("objects"), QStringLiteral("pictures")));
}
