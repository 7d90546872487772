#include "gobjects/TGArc.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

std::unique_ptr<TGArc> ArcThrough(std::initializer_list<QPoint> pts)
{
    auto arc = std::make_unique<TGArc>();
    for (const QPoint &p : pts)
        arc->Points().Add(p);
    return arc;
}

} // namespace

TEST(Arc, AddPointAppendsBezierSegments)
{
    TGArc arc;
    arc.AddPoint({0, 0});
    EXPECT_EQ(arc.Points().Count(), 1);
    arc.AddPoint({30, 60});
    EXPECT_EQ(arc.Points().All(), (QVector<QPoint>{{0, 0}, {10, 20}, {20, 40}, {30, 60}}));
    // Thirds truncate toward zero, two thirds round to the nearest.
    arc.AddPoint({-1, 70});
    EXPECT_EQ(arc.Points().Items(4), QPoint(30 - 10, 60 + 3));
    EXPECT_EQ(arc.Points().Items(5), QPoint(30 - 21, 60 + 7));
    EXPECT_EQ(arc.Points().Items(6), QPoint(-1, 70));
}

TEST(Arc, AddPointOnAHotSegmentInsertsThree)
{
    TGArc arc;
    arc.SetStates(TGObjectStates{goEditorMode});
    for (QPoint p : {QPoint(0, 0), QPoint(100, 0), QPoint(200, 0), QPoint(300, 0)})
        arc.Points().Add(p);
    arc.MouseDown(mbLeft, 0, 50, 1);
    ASSERT_EQ(arc.HotLine(), 0);
    arc.AddPoint({999, 999}); // the press point decides, not this one
    // D = round(100 / 1.05) = 95: P + 95 div 4, P + 95 div 2, P + round(95 / 1.25).
    EXPECT_EQ(arc.Points().All(), (QVector<QPoint>{{0, 0}, {23, 0}, {47, 0}, {76, 0}, {100, 0},
                                                   {200, 0}, {300, 0}}));
}

TEST(Arc, PointsMadeFromCoordinatesAtTheEndsOfTheRangeLieBetweenThem)
{
    // Differences of such coordinates (a damaged or hostile file) do not fit an int.
    constexpr int lo = INT_MIN, hi = INT_MAX;
    const struct
    {
        QPoint from, to, third, twoThirds;
    } appended[] = {
        {{lo, lo}, {hi, hi}, {-715827883, -715827883}, {715827882, 715827882}},
        {{hi, 0}, {lo, 0}, {715827882, 0}, {-715827883, 0}},
        {{0, hi}, {0, lo}, {0, 715827882}, {0, -715827883}},
    };
    for (const auto &c : appended) {
        TGArc arc;
        arc.AddPoint(c.from);
        arc.AddPoint(c.to);
        EXPECT_EQ(arc.Points().All(), (QVector<QPoint>{c.from, c.third, c.twoThirds, c.to})) << c.from.x();
    }

    // On a hot segment across the whole plane: D = round((q - p) / 1.05) in 64 bits.
    auto owned = ArcThrough({{lo, hi}, {hi, lo}, {hi, hi}, {hi - 10, hi}});
    TGArc &arc = *owned;
    arc.SetStates(TGObjectStates{goEditorMode});
    arc.MouseDown(mbLeft, 0, 0, -1);
    ASSERT_EQ(arc.HotLine(), 0);
    arc.AddPoint({0, 0});
    EXPECT_EQ(arc.Points().All(), (QVector<QPoint>{{lo, hi},
                                                   {-1124872388, 1124872387},
                                                   {-102261127, 102261126},
                                                   {1124872386, -1124872387},
                                                   {hi, lo},
                                                   {hi, hi},
                                                   {hi - 10, hi}}));
}

TEST(Arc, HitOnlyOnMapsOpenForEditing)
{
    auto owned = ArcThrough({{0, 0}, {100, 0}, {100, 100}, {200, 100}});
    TGArc &arc = *owned;
    TGPolyLine line;
    for (const QPoint &p : arc.Points().All())
        line.Points().Add(p);
    EXPECT_FALSE(arc.PtInObject({50, 0}));
    EXPECT_TRUE(line.PtInObject({50, 0}));
    arc.SetStates(TGObjectStates{goEditorMode});
    EXPECT_TRUE(arc.PtInObject({50, 0}));
    EXPECT_TRUE(arc.PtInObject({100, 50})); // the control polygon counts
    EXPECT_FALSE(arc.PtInObject({50, 50}));
}

TEST(Arc, DeleteRemovesAWholeGroup)
{
    struct Case
    {
        int hotPoint;
        QVector<int> left; // x of the points that remain
    };
    const Case cases[] = {
        {3, {0, 4, 5, 6}},               // an anchor with its two control points
        {4, {0, 1, 2, 3}},               // a control point with its group
        {5, {0, 1, 2, 3}},
        {6, {0, 1, 2, 3}},               // the last anchor
        {0, {3, 4, 5, 6}},               // the first anchor takes the controls after it
        {-1, {0, 1, 2, 3, 4, 5, 6}},     // nothing hot
        {9, {0, 1, 2, 3, 4, 5, 6}},      // beyond the list
    };
    for (const Case &c : cases) {
        auto arc = ArcThrough({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}});
        arc->SetHotPoint(c.hotPoint);
        arc->DeleteHotPoint();
        QVector<int> xs;
        for (const QPoint &p : arc->Points().All())
            xs.append(p.x());
        EXPECT_EQ(xs, c.left) << c.hotPoint;
    }

    // A chain cut short (after an earlier deletion) loses only what is there.
    auto shortArc = ArcThrough({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    shortArc->SetHotPoint(5);
    shortArc->DeleteHotPoint();
    EXPECT_EQ(shortArc->Points().Count(), 4);
}

TEST(Arc, DeleteFromAHotSegment)
{
    auto owned = ArcThrough({{0, 0}, {30, 0}, {60, 0}, {90, 0}, {120, 0}, {150, 0}, {180, 0}});
    TGArc &arc = *owned;
    arc.SetStates(TGObjectStates{goEditorMode});
    arc.MouseDown(mbRight, 0, 45, 0); // segment 1, between points 1 and 2
    ASSERT_EQ(arc.HotLine(), 1);
    arc.SetHotPoint(-1);
    arc.DeleteHotPoint();
    EXPECT_EQ(arc.Points().All(), (QVector<QPoint>{{0, 0}, {120, 0}, {150, 0}, {180, 0}}));
}
