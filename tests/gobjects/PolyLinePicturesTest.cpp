/*
 * Painting tests for TGPolyLine, TGArc and the LinePainter menu samples. Each test paints onto a
 * white ARGB canvas and either compares the whole picture with a reference image in the "drawing"
 * set or checks a few pixels. They cover caps at both ends of a bent line, dash styles, a
 * translucent line that overlaps itself and must come out evenly tinted, the hot segment and
 * handles of a selected line, arcs in view and editor mode, and the cap and dash samples shown in
 * menus.
 */
#include "ImageCompare.h"

#include "gobjects/LinePainter.h"
#include "gobjects/TGArc.h"
#include "gobjects/TGPolyLine.h"

#include <QPainter>

#include <gtest/gtest.h>

using testsupport::MatchesExpectedImage;

namespace {

QImage White(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::white);
    return img;
}

// Appends each point to the line's point list in order.
void AddPoints(TGPolyLine &line, std::initializer_list<QPoint> pts)
{
    for (const QPoint &p : pts)
        line.Points().Add(p);
}

} // namespace

TEST(PolyLinePictures, Caps)
{
    // One row per cap: the cap at the start (left) and at the end (right) of a bent line.
    struct Cap
    {
        int cap;
        bool fill;
    };
    const Cap caps[] = {{lcFlat, false},         {lcSquare, false},       {lcRound, false},
                        {lcTriangle, false},     {lcNoAnchor, false},     {lcSquareAnchor, false},
                        {lcRoundAnchor, false},  {lcDiamondAnchor, false}, {lcArrowAnchor, false},
                        {lcArrowAnchor, true}};
    // One 30-pixel row for each cap case.
    QImage img = White(160, 30 * int(std::size(caps)));
    QPainter p(&img);
    int y = 15;
    for (const Cap &c : caps) {
        TGPolyLine line;
        // A bent three-point line centred on the row, so both caps and the join show.
        AddPoints(line, {{30, y}, {80, y - 6}, {130, y}});
        line.SetWidth(4);
        line.SetColor(0x804000);
        line.SetStartCap(c.cap);
        line.SetEndCap(c.cap);
        line.SetArrowFill(c.fill);
        // Arrow height and width matter only to the arrow caps; the other caps ignore them.
        line.SetArrowHeight(3);
        line.SetArrowWidth(3);
        line.Paint(p);
        y += 30;
    }
    p.end();
    EXPECT_TRUE(MatchesExpectedImage(img, QStringLiteral("drawing"), QStringLiteral("line_caps")));
}

TEST(PolyLinePictures, Dashes)
{
    QImage img = White(160, 100);
    QPainter p(&img);
    for (int dash = dsSolid; dash <= dsDashDotDot; ++dash) {
        TGPolyLine line;
        const int y = 10 + dash * 20;
        AddPoints(line, {{10, y}, {150, y}});
        // The dot style is drawn 1 wide; the other styles are drawn 3 wide.
        line.SetWidth(dash == dsDot ? 1 : 3);
        line.SetDashStyle(dash);
        line.Paint(p);
    }
    p.end();
    EXPECT_TRUE(MatchesExpectedImage(img, QStringLiteral("drawing"), QStringLiteral("line_dashes")));
}

TEST(PolyLinePictures, TranslucentLineIsEvenlyTranslucent)
{
    // Caps, joins and overlapping segments are filled once: no darker seams.
    QImage img = White(120, 60);
    QPainter p(&img);
    TGPolyLine line;
    // Runs right to x = 100, doubles back to x = 60 over its own path, then turns down, so
    // overlap, join and caps all meet.
    AddPoints(line, {{20, 30}, {100, 30}, {60, 30}, {60, 50}});
    line.SetWidth(8);
    line.SetTransparent(100);
    line.SetStartCap(lcRound);
    line.SetEndCap(lcSquare);
    line.Paint(p);
    p.end();
    const QRgb body = img.pixel(40, 30);
    EXPECT_NE(body, qRgb(255, 255, 255));
    // With width 8 the round cap reaches 4 pixels past (20, 30), so x = 17 lies inside it.
    EXPECT_EQ(img.pixel(17, 30), body);  // inside the round cap
    EXPECT_EQ(img.pixel(80, 30), body);  // where the line runs back over itself
    EXPECT_EQ(img.pixel(60, 30), body);  // at the join
    // The square cap reaches 4 pixels below the end at y = 50, to 54; y = 56 lies outside it.
    EXPECT_EQ(img.pixel(60, 52), body);  // inside the square cap
    EXPECT_EQ(img.pixel(60, 56), qRgb(255, 255, 255));
}

TEST(PolyLinePictures, SelectedLineShowsHotSegmentAndHandles)
{
    QImage img = White(140, 80);
    QPainter p(&img);
    TGPolyLine line;
    AddPoints(line, {{20, 20}, {120, 20}, {70, 70}});
    line.SetWidth(2);
    line.SetEndCap(lcArrowAnchor);
    // A right click at (70, 20) on the first segment makes it the hot segment.
    line.MouseDown(mbRight, 0, 70, 20);
    ASSERT_EQ(line.HotLine(), 0);
    line.SetStates(TGObjectStates{goSelected});
    line.Paint(p);
    // The same line painted elsewhere: TopLeft is where its position lands.
    line.SetStates({});
    // Painted again 40 pixels lower and unselected, with the offset added to its own position.
    line.PaintTo(p, line.GetPosition() + QPoint(0, 40));
    p.end();
    EXPECT_EQ(img.pixel(20, 20), qRgb(255, 255, 255)); // a handle's white centre
    // The handle around (20, 20) has a white centre and a black outline three pixels up and left.
    EXPECT_EQ(img.pixel(17, 17), qRgb(0, 0, 0));       // its black outline
    EXPECT_TRUE(MatchesExpectedImage(img, QStringLiteral("drawing"), QStringLiteral("polyline_selected")));
}

TEST(PolyLinePictures, ArcInViewAndEditorMode)
{
    QImage img = White(200, 80);
    QPainter p(&img);
    const QPoint offsets[] = {{0, 0}, {100, 0}};
    for (int i = 0; i < 2; ++i) {
        TGArc arc;
        const QPoint o = offsets[i];
        arc.AddPoint(o + QPoint(10, 60));
        arc.AddPoint(o + QPoint(90, 60));
        arc.Points().SetItems(1, o + QPoint(20, 5));
        arc.Points().SetItems(2, o + QPoint(80, 5));
        arc.SetWidth(2);
        arc.SetEndCap(lcArrowAnchor);
        arc.SetArrowFill(true);
        // The left arc is painted in view mode, the right one selected in editor mode.
        arc.SetStates(i == 0 ? TGObjectStates{} : TGObjectStates{goEditorMode, goSelected});
        arc.Paint(p);
    }
    // An incomplete chain paints only its editing aids.
    TGArc broken;
    broken.Points().Add({110, 75});
    broken.Points().Add({190, 75});
    broken.SetStates(TGObjectStates{goEditorMode});
    broken.Paint(p);
    p.end();
    EXPECT_TRUE(MatchesExpectedImage(img, QStringLiteral("drawing"), QStringLiteral("arc_view_and_editing")));
}

TEST(PolyLinePictures, MenuSamples)
{
    // The pictures of the line-start, line-end and dash menus, one 24 x 24 cell each.
    const int caps[] = {lcFlat, lcSquare, lcRound, lcTriangle, lcSquareAnchor, lcRoundAnchor,
                        lcDiamondAnchor, lcArrowAnchor};
    QImage img = White(24 * 8, 24 * 3);
    QPainter p(&img);
    for (int i = 0; i < 8; ++i) {
        // Two rows of caps, one per direction flag, with each sample in its own 24 x 24 cell.
        LinePainter::DrawCapSample(p, QRect(24 * i, 0, 24, 24), caps[i], true);
        LinePainter::DrawCapSample(p, QRect(24 * i, 24, 24, 24), caps[i], false);
    }
    for (int dash = dsSolid; dash <= dsDashDotDot; ++dash)
        LinePainter::DrawDashSample(p, QRect(24 * dash, 48, 24, 24), dash);
    p.end();
    EXPECT_TRUE(MatchesExpectedImage(img, QStringLiteral("drawing"), QStringLiteral("menu_samples")));
}
