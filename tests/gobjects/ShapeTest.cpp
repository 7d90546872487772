/*
 * Tests TGShape through its sized-rectangle base and its own fields: position and bounds with the
 * 3-pixel handle margin, handle hit testing and cursors, resizing by handle drags, the stream
 * record, and painting. Painting is checked pixel by pixel or against stored reference images. A
 * default shape has client rectangle (0, 0, 20, 20), so its bounds run from -3 to 23 on both axes.
 * Shapes placed on a TBoundsList report their old and new bounds there on each change, so tests
 * can count the reports.
 */
#include "ImageCompare.h"
#include "ShapeTestSupport.h"
#include "TestSupport.h"

#include "core/EKorvaneError.h"
#include "gobjects/TGShape.h"

#include <QDataStream>
#include <QImage>
#include <QPainter>

#include <climits>

#include <gtest/gtest.h>

using namespace shapetest;
using testsupport::Hex;
using testsupport::MatchesExpectedImage;

namespace {

// Presses handle or client point `from` and drags it to `to`, as the editor does.
void Drag(TGSizedRectObject &obj, QPoint from, QPoint to)
{
    // The three calls make a full press-move-release cycle with the left button, the only button
    // that resizes.
    obj.MouseDown(mbLeft, ssLeft, from.x(), from.y());
    obj.MouseMove(ssLeft, to.x(), to.y());
    obj.MouseUp(mbLeft, 0, to.x(), to.y());
}

} // namespace

// The position is the client's top-left corner minus 3. Moving to (10, 10) puts the client at (13,
// 13), and the list gets old bounds (-3, -3, 23, 23) and new bounds (10, 10, 36, 36).
TEST(ShapeSizedRect, PositionIsTheClientCornerLessTheHandleMargin)
{
    TBoundsList list;
    auto *shape = new TGShape(&list);
    list.Add(std::unique_ptr<TAbstractGObject>(shape));
    EXPECT_EQ(shape->Position(), QPoint(-3, -3));
    EXPECT_EQ(shape->GetBoundsRect(), TRect(-3, -3, 23, 23));

    shape->SetPosition(QPoint(10, 10));
    EXPECT_EQ(shape->ClientRect(), TRect(13, 13, 33, 33));
    ASSERT_EQ(list.OldBounds.size(), 1u);
    EXPECT_EQ(list.OldBounds[0], TRect(-3, -3, 23, 23));
    EXPECT_EQ(list.NewBounds[0], TRect(10, 10, 36, 36));

    shape->SetPosition(QPoint(10, 10));
    EXPECT_EQ(list.OldBounds.size(), 1u) << "no report when the position stays";
}

// Handles are numbered 1 to 8 across and down: top-left, top, top-right, left, right, bottom-left,
// bottom, bottom-right. 0 is the client and -1 a miss. Each handle is a half-open 6-pixel square
// centred on its point, so handle 1 spans -3 up to 3. Handles win over the client, and the client
// leaves out its right and bottom edges, so (5, 20) misses.
TEST(ShapeSizedRect, HitTestFindsHandlesInsideAndOutside)
{
    TGShape shape; // client (0, 0, 20, 20)
    struct
    {
        QPoint pt;
        int hit;
    } const cases[] = {
        {{-4, -4}, -1}, {{-3, -3}, 1}, {{2, 2}, 1},   {{10, -1}, 2}, {{22, -3}, 3}, {{-3, 10}, 4},
        {{22, 12}, 5},  {{0, 22}, 6},  {{12, 22}, 7}, {{20, 20}, 8}, {{10, 10}, 0}, {{22, 5}, -1},
        {{23, 10}, -1}, {{5, 20}, -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(shape.HitTest(c.pt), c.hit) << c.pt.x() << "," << c.pt.y();
        EXPECT_EQ(shape.PtInObject(c.pt), c.hit >= 0) << c.pt.x() << "," << c.pt.y();
    }
}

TEST(ShapeSizedRect, SizingCursorsOnlyWhileSelected)
{
    TGShape shape;
    EXPECT_EQ(shape.GetCursor(0, 0, 0), crDefault);
    shape.SetStates({goSelected});
    const TCursor expected[9] = {crDefault, crSizeNWSE, crSizeNS,   crSizeNESW, crSizeWE,
                                 crSizeWE,  crSizeNESW, crSizeNS,   crSizeNWSE};
    for (int h = 1; h <= 8; ++h) {
        // Adding (3, 3) to a handle's top-left corner gives its centre; entry 0 of expected is
        // unused because handles start at 1.
        const QPoint c = shape.HandleRect(h).TopLeft() + QPoint(3, 3);
        EXPECT_EQ(shape.GetCursor(0, c.x(), c.y()), expected[h]) << h;
    }
    EXPECT_EQ(shape.GetCursor(0, 10, 10), crDefault);
}

// A dragged edge is set to the pointer moved 3 pixels toward the client, so the right handle
// released at x = 30 gives right 27. An edge stops 3 pixels short of the opposite one: top-left
// dragged to (40, 40) leaves (17, 17, 20, 20).
TEST(ShapeSizedRect, DraggingHandlesMovesEdgesAndStopsShortOfTheOppositeOne)
{
    struct
    {
        QPoint from, to;
        TRect client;
    } const cases[] = {
        {{0, 0}, {40, 40}, TRect(17, 17, 20, 20)},    // top-left past bottom-right: 3 x 3 left
        {{20, 20}, {-30, -30}, TRect(0, 0, 3, 3)},    // bottom-right past top-left
        {{10, 0}, {5, -7}, TRect(0, -4, 20, 20)},     // top only
        {{20, 10}, {30, 100}, TRect(0, 0, 27, 20)},   // right only
        {{0, 20}, {-10, 30}, TRect(-7, 0, 20, 27)},   // bottom-left
        {{10, 10}, {50, 50}, TRect(0, 0, 20, 20)},    // inside: not a resize
    };
    for (const auto &c : cases) {
        TGShape shape;
        Drag(shape, c.from, c.to);
        EXPECT_EQ(shape.ClientRect(), c.client) << c.from.x() << "," << c.from.y();
        // CancelEdit is called after MouseUp and is still expected to restore the rectangle.
        shape.CancelEdit();
        EXPECT_EQ(shape.ClientRect(), TRect(0, 0, 20, 20)) << "a cancelled resize restores the rectangle";
    }
}

// A right press on handle 1 starts no edit, so the following move leaves the rectangle unchanged.
TEST(ShapeSizedRect, OnlyTheLeftButtonResizes)
{
    TGShape shape;
    shape.MouseDown(mbRight, ssRight, 0, 0);
    EXPECT_FALSE(shape.States().Contains(goEditing));
    shape.MouseMove(ssRight, 40, 40);
    EXPECT_EQ(shape.ClientRect(), TRect(0, 0, 20, 20));
}

// The size setters keep the top-left corner. The repeated SetClientHeight(30) changes nothing and
// adds no report, so there are two reports, the last ending at (-3, -3, 53, 33).
TEST(ShapeSizedRect, ClientWidthAndHeightKeepTheCorner)
{
    TBoundsList list;
    auto *shape = new TGShape(&list);
    list.Add(std::unique_ptr<TAbstractGObject>(shape));
    shape->SetClientWidth(50);
    shape->SetClientHeight(30);
    shape->SetClientHeight(30);
    EXPECT_EQ(shape->ClientRect(), TRect(0, 0, 50, 30));
    ASSERT_EQ(list.OldBounds.size(), 2u);
    EXPECT_EQ(list.OldBounds[0], TRect(-3, -3, 23, 23));
    EXPECT_EQ(list.NewBounds[1], TRect(-3, -3, 53, 33));
}

TEST(ShapeRecord, DefaultShapeFieldsFollowTheClientRectangle)
{
    TGShape shape;
    EXPECT_EQ(Tail(shape), Hex("00000000 00000000 14000000 14000000"  // client rectangle
                               "FF 01 00000000 FFFFFF00 02 FF 00"));   // line alpha .. round value
}

// Every stored field is set away from its default. The read-back shape must match field by field
// and write the very same bytes.
TEST(ShapeRecord, EveryFieldSurvivesARoundTrip)
{
    TGShape shape;
    shape.SetPosition(QPoint(100, 50));
    shape.SetClientWidth(70);
    shape.SetLineAlpha(10);
    shape.SetLineWidth(4);
    shape.SetLineColor(0x00123456);
    shape.SetFillColor(0x80000005);
    shape.SetForm(sfStar);
    shape.SetFillAlpha(99);
    shape.SetRoundValue(7);
    shape.SetHint(QStringLiteral("подсказка"));
    const QByteArray bytes = Record(shape);
    auto back = ReadBack<TGShape>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ClientRect(), shape.ClientRect());
    EXPECT_EQ(back->LineAlpha(), 10);
    EXPECT_EQ(back->LineWidth(), 4);
    EXPECT_EQ(back->LineColor(), 0x00123456u);
    EXPECT_EQ(back->FillColor(), 0x80000005u);
    EXPECT_EQ(back->Form(), sfStar);
    EXPECT_EQ(back->FillAlpha(), 99);
    EXPECT_EQ(back->RoundValue(), 7);
    EXPECT_EQ(back->Hint(), QStringLiteral("подсказка"));
    EXPECT_EQ(Record(*back), bytes);
}

// A file may give a client rectangle at the int limits and a wide outline: the
// outline's rectangle is reckoned without overflowing, for every form.
TEST(ShapeRecord, AnOutlineAtTheIntLimitsPaints)
{
    // Overwrites the client rectangle inside a written record with little-endian int32 extremes,
    // then reads and paints the result. No expectation follows: the test passes when reading and
    // painting finish.
    for (const TShapeForm form : {sfRect, sfElipse, sfStar}) {
        TGShape shape;
        shape.SetLineWidth(219);
        shape.SetForm(form);
        QByteArray bytes = Record(shape);
        QDataStream rect(&bytes, QIODevice::ReadWrite);
        rect.setByteOrder(QDataStream::LittleEndian);
        rect.device()->seek(bytes.size() - 27); // the client rectangle, then 11 bytes of fields
        rect << qint32(INT_MIN) << qint32(INT_MIN) << qint32(INT_MAX) << qint32(INT_MAX);
        auto back = ReadBack<TGShape>(bytes);
        ASSERT_TRUE(back);
        QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        back->Paint(p);
    }
}

TEST(ShapeRecord, ARecordCutShortFailsNamingTheClass)
{
    TGShape shape;
    const QByteArray bytes = Record(shape);
    // Cuts of 1, 5 and 17 bytes from the end must each throw EKorvaneError with a message ending
    // in the failing class's read method.
    for (int cut : {1, 5, 17}) {
        QBuffer buffer;
        buffer.setData(bytes.left(bytes.size() - cut));
        buffer.open(QIODevice::ReadOnly);
        TGShape back;
        try {
            back.ReadFromStream(buffer);
            ADD_FAILURE() << "read a record cut by " << cut;
        } catch (const EKorvaneError &e) {
            EXPECT_TRUE(e.Message().endsWith(QStringLiteral("TGShape.ReadFromStream"))) << e.what();
        }
    }
}

// Width and Height follow the client rectangle plus the margin on both sides, 20 + 2 × 3 = 26,
// whatever SetWidth and SetHeight are given.
TEST(ShapeProperties, WidthAndHeightIgnoreWrites)
{
    TGShape shape;
    shape.SetWidth(100);
    shape.SetHeight(100);
    EXPECT_EQ(shape.Width(), 26);
    EXPECT_EQ(shape.Height(), 26);
}

TEST(ShapeProperties, SettersRepaintOnlyOnChange)
{
    TGShape shape;
    // 255 is the default fill alpha, so writing it flags nothing.
    shape.SetFillAlpha(255);
    EXPECT_FALSE(shape.States().Contains(goNeedRepaint));
    shape.SetFillAlpha(254);
    EXPECT_TRUE(shape.States().Contains(goNeedRepaint));
}

// The outline shows only when both width and alpha are above zero. The client's left-edge pixel
// (5, 20) is black with an outline and red without one, and the corner pixel (5, 5) is pure red
// only without an outline.
TEST(ShapePainting, WithoutOutlineTheFillCoversTheWholeClient)
{
    struct
    {
        quint8 width, alpha;
        bool outlined;
    } const cases[] = {{1, 255, true}, {0, 255, false}, {3, 0, false}};
    for (const auto &c : cases) {
        TGShape shape;
        shape.SetForm(sfRect);
        shape.SetClientWidth(30);
        shape.SetClientHeight(30);
        shape.SetFillColor(0x0000FF); // red
        shape.SetLineWidth(c.width);
        shape.SetLineAlpha(c.alpha);
        QImage img = Canvas(40, 40, Qt::white);
        QPainter p(&img);
        shape.PaintTo(p, QPoint(2, 2)); // client at (5, 5)
        p.end();
        const QColor edge = img.pixelColor(5, 20);
        if (c.outlined)
            EXPECT_EQ(edge, QColor(Qt::black)) << "the outline";
        else
            EXPECT_EQ(edge, QColor(255, 0, 0)) << int(c.width) << "/" << int(c.alpha);
        EXPECT_EQ(img.pixelColor(5, 5) == QColor(255, 0, 0), !c.outlined);
        EXPECT_EQ(img.pixelColor(20, 20), QColor(255, 0, 0));
        EXPECT_EQ(img.pixelColor(3, 20), QColor(Qt::white)) << "nothing outside the client";
    }
}

TEST(ShapePainting, EveryForm)
{
    // Row 1: outlined, half-transparent fill, rounded rectangle; row 2: fill only;
    // row 3: outline only, the first shape selected.
    QImage img = Canvas(10 * 70 + 10, 3 * 70 + 10, QColor(235, 235, 225));
    QPainter p(&img);
    // The canvas is sized for up to ten forms at a 70-pixel pitch, each cell holding a 60 × 60
    // client.
    for (int row = 0; row < 3; ++row)
        for (int f = 0; f < ShapeFormCount; ++f) {
            TGShape shape;
            shape.SetForm(TShapeForm(f));
            shape.SetClientWidth(60);
            shape.SetClientHeight(60);
            shape.SetLineColor(0x803000);
            shape.SetFillColor(0x2080F0);
            shape.SetRoundValue(row == 0 ? 10 : 0);
            shape.SetLineWidth(row == 1 ? 0 : 2);
            shape.SetFillAlpha(row == 0 ? 160 : row == 1 ? 255 : 0);
            if (row == 2 && f == 0)
                shape.SetStates({goSelected});
            shape.PaintTo(p, QPoint(5 + 70 * f, 5 + 70 * row));
        }
    p.end();
    EXPECT_TRUE(MatchesExpectedImage(img, QStringLiteral("objects"), QStringLiteral("shape_forms")));
}

// Each form's palette sample is drawn into a 24 × 24 cell at a 26-pixel pitch and compared with a
// stored reference image.
TEST(ShapePainting, PaletteSamples)
{
    QImage img = Canvas(10 * 26, 26, QColor(240, 240, 240));
    QPainter p(&img);
    for (int f = 0; f < ShapeFormCount; ++f)
        TGShape::DrawFormSample(p, QRect(1 + 26 * f, 1, 24, 24), TShapeForm(f));
    p.end();
    EXPECT_TRUE(MatchesExpectedImage(img, QStringLiteral("objects"), QStringLiteral("shape_palette")));
}
