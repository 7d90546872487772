/*
 * Tests TCorners, which turns a point list and a radius into line and arc items and adds them to a
 * QPainterPath in Execute, and RoundedPolygonPath, which does the same for a rectangle. The radius
 * shrinks to fit short sides, a corner that does not turn keeps an invisible arc, and an open list
 * ends without an arc. Either winding rounds the corners outward, and degenerate rectangles still
 * give finite paths inside their bounds.
 */
#include "ImageCompare.h"

#include "gobjects/TCorners.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Collects the arc items of c in list order and skips the lines between them.
QVector<const TCornersArc *> Arcs(const TCorners &c)
{
    QVector<const TCornersArc *> arcs;
    for (const auto &item : c.Items())
        if (auto *arc = dynamic_cast<const TCornersArc *>(item.get()))
            arcs.append(arc);
    return arcs;
}

} // namespace

TEST(DrawingCorners, RadiusShrinksToHalfTheShorterSide)
{
    const QRectF r(0, 0, 10, 6);
    // Radius 4 cannot fit the 6-high side, so it drops to 3; each arc's box is then 6 × 6, and the
    // top edge is trimmed to run from 3 to 7.
    TCorners c({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()}, 4);
    QPainterPath path;
    c.Execute(path);
    const auto arcs = Arcs(c);
    ASSERT_EQ(arcs.size(), 4);
    for (const TCornersArc *arc : arcs) {
        EXPECT_TRUE(arc->FVisible);
        EXPECT_FLOAT_EQ(arc->Width, 6);
        EXPECT_FLOAT_EQ(arc->Height, 6);
        EXPECT_NEAR(std::abs(arc->SweepAngle), 90, 1e-4);
    }
    // The top-right corner: from straight up, a quarter turn clockwise.
    EXPECT_NEAR(arcs[0]->X, 4, 1e-5);
    EXPECT_NEAR(arcs[0]->Y, 0, 1e-5);
    EXPECT_NEAR(arcs[0]->StartAngle, -90, 1e-4);
    EXPECT_NEAR(arcs[0]->SweepAngle, 90, 1e-4);

    const auto *top = dynamic_cast<const TCornersLine *>(c.Items()[0].get());
    ASSERT_NE(top, nullptr);
    // NewX1 and NewX2 are the trimmed ends, while X2() still returns the original end point at 10.
    EXPECT_FLOAT_EQ(top->NewX1, 3);
    EXPECT_FLOAT_EQ(top->NewX2, 7);
    EXPECT_FLOAT_EQ(top->X2(), 10);

    path.closeSubpath();
    EXPECT_NEAR(path.boundingRect().width(), 10, 1e-4);
    EXPECT_NEAR(path.boundingRect().height(), 6, 1e-4);
    EXPECT_TRUE(path.contains(QPointF(5, 3)));
    // (0.3, 0.3) lies 2.7√2 ≈ 3.8 from the corner circle's centre (3, 3), which is beyond radius
    // 3, so the rounding cuts it off.
    EXPECT_FALSE(path.contains(QPointF(0.3, 0.3)));
}

TEST(DrawingCorners, StraightCornersGetNoArcAndShortListsNoCorner)
{
    // (0,0) -> (10,0) -> (20,0) is straight; then a right-angle turn.
    TCorners straight({{0, 0}, {10, 0}, {20, 0}, {20, 10}}, 3);
    QPainterPath path;
    straight.Execute(path);
    const auto arcs = Arcs(straight);
    // Four points give three edges and so only two inner corners.
    ASSERT_EQ(arcs.size(), 2); // open list: no arc after the last edge
    // The corner at (10, 0) does not turn, so its arc is kept but not drawn.
    EXPECT_FALSE(arcs[0]->FVisible);
    EXPECT_TRUE(arcs[1]->FVisible);

    TCorners two({{0, 0}, {5, 5}}, 3);
    // Two points make a single line item with no corner to round.
    ASSERT_EQ(two.Items().size(), 1u);
    QPainterPath line;
    two.Execute(line);
    EXPECT_EQ(line.currentPosition(), QPointF(5, 5));
}

TEST(DrawingCorners, CounterClockwisePolygonRoundsInward)
{
    // The same square walked the other way: every corner still bulges outward.
    TCorners c({{0, 0}, {0, 20}, {20, 20}, {20, 0}, {0, 0}}, 5);
    QPainterPath path;
    c.Execute(path);
    path.closeSubpath();
    EXPECT_TRUE(path.contains(QPointF(10, 10)));
    EXPECT_TRUE(path.contains(QPointF(2, 10)));
    // With radius 5 the corner centre is (5, 5), and (0.5, 0.5) lies about 6.4 from it, outside
    // the arc.
    EXPECT_FALSE(path.contains(QPointF(0.5, 0.5)));
    EXPECT_FALSE(path.contains(QPointF(19.5, 19.5)));
    EXPECT_NEAR(path.boundingRect().width(), 20, 1e-4);
}

TEST(DrawingCorners, Pictures)
{
    QImage img(120, 50, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0, 120, 215, 128));
    // The half-pixel origins put the 1-px pen on pixel centres.
    p.drawPath(RoundedPolygonPath(QRectF(4.5, 4.5, 50, 40), 8));
    p.drawPath(RoundedPolygonPath(QRectF(64.5, 4.5, 10, 6), 4));
    // Radius 30 on a 24-high rectangle shrinks to 12, which turns both short ends into half
    // circles.
    p.drawPath(RoundedPolygonPath(QRectF(64.5, 20.5, 50, 24), 30));
    p.end();
    EXPECT_TRUE(testsupport::MatchesExpectedImage(img, QStringLiteral("drawing"), QStringLiteral("corners")));
}

TEST(DrawingCorners, DegenerateRectanglesGiveFinitePaths)
{
    const QRectF rects[] = {QRectF(5, 5, 0, 0), QRectF(5, 5, 0, 10), QRectF(5, 5, 10, 0),
                            QRectF(5, 5, 0.001, 40), QRectF(0, 0, 1, 1)};
    for (const QRectF &r : rects) {
        // Radius 0, a normal radius and one far larger than any side are each tried on zero,
        // near-zero and tiny rectangles.
        for (float radius : {0.0f, 3.0f, 1000.0f}) {
            const QPainterPath path = RoundedPolygonPath(r, radius);
            for (int i = 0; i < path.elementCount(); ++i) {
                const QPainterPath::Element e = path.elementAt(i);
                // NaN or infinity from dividing by a zero-length edge would fail here.
                ASSERT_TRUE(std::isfinite(e.x) && std::isfinite(e.y));
            }
            const QRectF b = path.boundingRect();
            const double eps = 1e-3;
            // Allowing 0.001 for rounding, the path must stay inside the rectangle; an empty path
            // passes.
            EXPECT_TRUE(path.isEmpty() || (b.left() >= r.left() - eps && b.top() >= r.top() - eps &&
                                           b.right() <= r.right() + eps && b.bottom() <= r.bottom() + eps))
                << r.width() << "x" << r.height() << " radius " << radius;
        }
    }
}
