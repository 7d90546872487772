/*
 * Tests TGPolyLine, and TGArc where the two share behaviour: position and bounds, hit testing,
 * mouse editing, bounds reports to the owning list, the stream record and the dashing bound in
 * LinePainter. Hit results follow one code throughout: the vertex index for a vertex, -10000 minus
 * the segment index for a segment, and -2 for a miss. PtInObject is expected to be true exactly
 * when HitTest is not -2. Stream tests build expected records from BaseRecord plus the line's own
 * fields, write them through Record and read them through ReadInto, both on in-memory QBuffers.
 * Editing tests put the line on a TRecordingList so that the old bounds reported on each change
 * can be counted and compared.
 */
#include "ObjectBaseTestClasses.h"
#include "TestSupport.h"

#include "core/EKorvaneError.h"
#include "gobjects/TGArc.h"
#include "gobjects/LinePainter.h"
#include "gobjects/TGPolyLine.h"

#include <QBuffer>

#include <climits>

#include <gtest/gtest.h>

using testsupport::Hex;
using testsupport::ToHex;

namespace {

// Formats a TRect as (left, top, right, bottom) so that failing comparisons of bounds print
// readable values.
void PrintTo(const TRect &r, std::ostream *os)
{
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

// A polyline owned by a recording list, so that its notifications can be checked.
struct TLineOnList
{
    // Owns the line and records the bounds the line reports on each change.
    TRecordingList list;
    // Non-owning pointer into list, valid for as long as this struct lives.
    TGPolyLine *line;

    explicit TLineOnList(std::initializer_list<QPoint> pts)
    {
        // The raw pointer is taken before the move, because owned is empty once it has been moved
        // into the list.
        auto owned = std::make_unique<TGPolyLine>();
        line = owned.get();
        list.Add(std::move(owned));
        for (const QPoint &p : pts)
            line->Points().Add(p);
    }
};

// Writes the object's full record into memory and checks that the count WriteToStream returns
// equals the bytes that actually reached the buffer.
QByteArray Record(TAbstractGObject &obj)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    const qint64 n = obj.WriteToStream(buf);
    EXPECT_EQ(n, bytes.size());
    return bytes;
}

// Takes the bytes by value because QBuffer needs a mutable array; returns the count ReadFromStream
// reports, which tests compare with the record size.
qint64 ReadInto(TAbstractGObject &obj, QByteArray bytes)
{
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    return obj.ReadFromStream(buf);
}

// The base record of an object with no menu, hint, link, states or data.
QByteArray BaseRecord(const char *className)
{
    QByteArray r("GObject stream frame:");
    r += Hex("00 00 00 00");
    // The first of the four bytes appended before the class name is set to the name's length, so
    // this only holds for names shorter than 256 characters.
    r[r.size() - 4] = char(qstrlen(className));
    r += className;
    r += Hex("02 00 00 00 FF FE  00 00 00 00  02 00 00 00 FF FE  02 00 00 00 FF FE"
             "00 00 00 00  00 00 00 00");
    return r;
}

} // namespace

// For two points on y = 10, widths 0 and 2 both leave a 3-pixel margin: left 10 - 3 = 7, right 110
// + 3 = 113, and the position is the bounds' top-left corner. An arrow end cap widens the bounds
// to (-23, -23, 123, 23) while the position stays at (-3, -3), 20 pixels inside that corner.
TEST(PolyLine, PositionAndBounds)
{
    struct Case
    {
        int width;
        int endCap;
        QPoint position;
        TRect bounds;
    };
    const Case cases[] = {
        {2, lcFlat, {7, 7}, TRect(7, 7, 113, 13)},
        {0, lcRound, {7, 7}, TRect(7, 7, 113, 13)},
        {4, lcFlat, {7, 7}, TRect(4, 4, 116, 16)}, // margin 4 + 2
        {2, lcArrowAnchor, {-3, -3}, TRect(-23, -23, 123, 23)},
    };
    for (const Case &c : cases) {
        TGPolyLine line;
        line.Points().Add({10, 10});
        line.Points().Add({110, 10});
        line.SetWidth(c.width);
        line.SetEndCap(c.endCap);
        EXPECT_EQ(line.GetPosition(), c.position) << c.width << " " << c.endCap;
        EXPECT_EQ(line.GetBoundsRect(), c.bounds) << c.width << " " << c.endCap;
    }
    // A line without points has empty bounds and a zero position, and contains no point.
    TGPolyLine empty;
    EXPECT_EQ(empty.GetBoundsRect(), TRect());
    EXPECT_EQ(empty.GetPosition(), QPoint());
    EXPECT_FALSE(empty.PtInObject({0, 0}));
}

// Segments are tried in order, so a vertex shared by two segments is reported through the first of
// them. With width 2 the strip around the horizontal segment runs from y = 7 up to, but not
// including, y = 13. A vertex owns the square from 7 up to 13 around it.
TEST(PolyLine, HitTest)
{
    TGPolyLine line;
    line.SetWidth(2);
    for (QPoint p : {QPoint(10, 10), QPoint(110, 10), QPoint(110, 60), QPoint(160, 110)})
        line.Points().Add(p);
    struct Case
    {
        QPoint pt;
        int expected;
    };
    const Case cases[] = {
        {{60, 12}, -10000},  // on segment 0
        {{60, 13}, -2},      // the widened box leaves out its bottom edge
        {{60, 7}, -10000},   // ... and keeps its top edge
        {{7, 7}, 0},         // corner of the vertex square
        {{13, 10}, -10000},  // just right of the vertex square
        {{111, 9}, 1},       // vertex 1 found by segment 0 first
        {{112, 35}, -10001}, // the vertical segment's strip
        {{113, 35}, -2},
        {{135, 85}, -10002}, // on the diagonal
        {{137, 83}, -10002}, // 2.8 px off it
        {{145, 75}, -2},     // 14 px off it
        {{160, 111}, 3},
        {{300, 300}, -2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(line.HitTest(c.pt), c.expected) << c.pt.x() << "," << c.pt.y();
        EXPECT_EQ(line.PtInObject(c.pt), c.expected != -2);
    }
    // Vertices are found only through segments: a single point has no segment, so even a press
    // exactly on it misses.
    TGPolyLine single;
    single.Points().Add({0, 0});
    EXPECT_EQ(single.HitTest({0, 0}), -2);
}

// Points and widths from a damaged file may sit at the ends of the int range: the test
// must neither overflow nor lose the line there.
TEST(PolyLine, HitTestAtTheIntLimits)
{
    struct Case
    {
        const char *what;
        QPoint from, to;
        int width;
        QPoint pt;
        int expected;
    };
    const Case cases[] = {
        {"diagonal across the plane, middle", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 0, {0, 0}, -10000},
        {"diagonal across the plane, first end", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 0, {INT_MIN, INT_MIN}, 0},
        {"diagonal across the plane, last end", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 0, {INT_MAX, INT_MAX}, 1},
        {"diagonal across the plane, far corner", {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 0, {INT_MAX, INT_MIN}, -2},
        {"steep line to the far corner", {INT_MAX, INT_MIN}, {INT_MIN + 1, INT_MAX}, 0, {0, 0}, -10000},
        {"vertical line at the right end", {INT_MAX, 0}, {INT_MAX, 100}, 0, {INT_MAX, 50}, -10000},
        {"horizontal line at the top end", {-100, INT_MIN}, {100, INT_MIN}, 0, {0, INT_MIN}, -10000},
        {"horizontal line at the top end, below", {-100, INT_MIN}, {100, INT_MIN}, 0, {0, INT_MIN + 3}, -2},
        {"widest pen, on the line", {0, 0}, {1000, 10}, INT_MAX, {500, 7}, -10000},
        {"widest pen, outside the box", {0, 0}, {1000, 10}, INT_MAX, {500, 13}, -2},
        {"negative widest pen", {0, 0}, {1000, 10}, INT_MIN, {500, 5}, -2},
        {"ordinary line, ordinary press", {10, 10}, {110, 10}, 2, {60, 12}, -10000},
    };
    // Each case runs on a plain polyline and on an arc in editor mode, and both must give the same
    // answer at the int limits.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (bool arc : {false, true}) {
            std::unique_ptr<TGPolyLine> line = arc ? std::make_unique<TGArc>() : std::make_unique<TGPolyLine>();
            line->SetStates(TGObjectStates({goEditorMode}));
            line->Points().Add(c.from);
            line->Points().Add(c.to);
            line->SetWidth(c.width);
            EXPECT_EQ(line->HitTest(c.pt), c.expected);
            EXPECT_EQ(line->PtInObject(c.pt), c.expected != -2) << (arc ? "arc" : "line");
        }
    }
}

// A left press on a vertex makes it hot and starts an edit. AddPoint then appends at the end, and
// CancelEdit drops the point added during the edit.
TEST(PolyLine, PressSelectsVertexOrSegment)
{
    TLineOnList l({{0, 0}, {100, 0}, {100, 100}, {200, 100}});
    TGPolyLine &line = *l.line;

    line.MouseDown(mbLeft, 0, 100, 1);
    EXPECT_EQ(line.HotPoint(), 1);
    EXPECT_EQ(line.HotLine(), -1);
    EXPECT_TRUE(line.States().Contains(goEditing));
    line.AddPoint({250, 100});
    EXPECT_EQ(line.Points().Count(), 5);
    EXPECT_EQ(line.Points().Items(4), QPoint(250, 100));
    line.CancelEdit();
    EXPECT_EQ(line.Points().Count(), 4);

    // A right press on segment 2 sets HotLine 2 and HotPoint -10002 without an edit. AddPoint then
    // inserts after the segment's first vertex, at index 3, which moves (200, 100) to index 4.
    line.MouseDown(mbRight, 0, 150, 101);
    EXPECT_EQ(line.HotPoint(), -10002);
    EXPECT_EQ(line.HotLine(), 2);
    EXPECT_FALSE(line.States().Contains(goEditing));
    line.AddPoint({150, 120});
    EXPECT_EQ(line.Points().Items(3), QPoint(150, 120));
    EXPECT_EQ(line.Points().Items(4), QPoint(200, 100));

    // A right press on a vertex does not start an edit; the middle button counts not.
    line.MouseDown(mbRight, 0, 0, 0);
    EXPECT_EQ(line.HotPoint(), 0);
    EXPECT_FALSE(line.States().Contains(goEditing));
    // This middle-button press lies on segment 1 but leaves the hot point from the previous press
    // unchanged.
    line.MouseDown(mbMiddle, 0, 100, 50);
    EXPECT_EQ(line.HotPoint(), 0);

    // A press off the line clears both values: HotPoint -2 and HotLine -1.
    line.MouseDown(mbLeft, 0, 50, 50);
    EXPECT_EQ(line.HotPoint(), -2);
    EXPECT_EQ(line.HotLine(), -1);
}

// A right press makes vertex 1 hot, but MouseMove leaves it in place. After a left press the move
// puts it at the pointer and flags a repaint.
TEST(PolyLine, DragMovesTheHotVertexOnlyWhileEditing)
{
    TLineOnList l({{0, 0}, {100, 0}});
    TGPolyLine &line = *l.line;
    line.MouseDown(mbRight, 0, 100, 0); // hot, but no edit
    line.MouseMove(0, 120, 30);
    EXPECT_EQ(line.Points().Items(1), QPoint(100, 0));

    line.MouseDown(mbLeft, 0, 100, 0);
    // The flag is cleared first so that only the move can have set it.
    line.SetStates(line.States() - goNeedRepaint);
    line.MouseMove(0, 120, 30);
    EXPECT_EQ(line.Points().Items(1), QPoint(120, 30));
    EXPECT_TRUE(line.States().Contains(goNeedRepaint));
    line.MouseUp(mbLeft, 0, 120, 30);
    EXPECT_EQ(line.Points().Items(1), QPoint(120, 30));
}

// The sizing cursor appears only on a vertex of a selected line; the middle of a segment keeps the
// default.
TEST(PolyLine, CursorShowsSizingOnVerticesOfSelectedLines)
{
    TGPolyLine line;
    line.Points().Add({0, 0});
    line.Points().Add({100, 0});
    EXPECT_EQ(line.GetCursor(0, 100, 0), crDefault);
    line.SetStates(TGObjectStates{goSelected});
    EXPECT_EQ(line.GetCursor(0, 100, 0), crSizeAll);
    EXPECT_EQ(line.GetCursor(0, 50, 0), crDefault);
}

// The list receives the line's bounds from before each change: one report for the deleted vertex,
// none for a delete with nothing hot, and one for the move.
TEST(PolyLine, DeleteAndMoveReportOldBounds)
{
    TLineOnList l({{0, 0}, {100, 0}, {100, 100}});
    TGPolyLine &line = *l.line;
    const TRect before = line.GetBoundsRect();

    line.DeleteHotPoint(); // hot point 0 from construction
    EXPECT_EQ(line.Points().Count(), 2);
    EXPECT_EQ(line.Points().Items(0), QPoint(100, 0));
    EXPECT_EQ(line.HotPoint(), -1);
    ASSERT_EQ(l.list.OldBounds.size(), 1u);
    EXPECT_EQ(l.list.OldBounds.back(), before);

    line.DeleteHotPoint(); // nothing is hot any more
    EXPECT_EQ(line.Points().Count(), 2);
    EXPECT_EQ(l.list.OldBounds.size(), 1u);

    const TRect old = line.GetBoundsRect();
    // With points (100, 0) and (100, 100) and a 3-pixel margin, the position was (97, -3). Moving
    // it to (10, 20) shifts every point by (-87, 23), so (100, 0) lands on (13, 23).
    line.SetPosition({10, 20});
    EXPECT_EQ(line.GetPosition(), QPoint(10, 20));
    EXPECT_EQ(line.Points().Items(0), QPoint(13, 23));
    EXPECT_EQ(l.list.OldBounds.back(), old);
}

// Each setter is called first with its default, which must not flag a repaint, then with default +
// 1, which must.
TEST(PolyLine, SettersRepaintOnlyOnChange)
{
    TGPolyLine line;
    const auto setters = std::vector<std::function<void(TGPolyLine &, int)>>{
        [](TGPolyLine &o, int v) { o.SetColor(TColor(v)); },
        [](TGPolyLine &o, int v) { o.SetWidth(v); },
        [](TGPolyLine &o, int v) { o.SetTransparent(quint8(v)); },
        [](TGPolyLine &o, int v) { o.SetStartCap(v); },
        [](TGPolyLine &o, int v) { o.SetEndCap(v); },
        [](TGPolyLine &o, int v) { o.SetDashStyle(v); },
        [](TGPolyLine &o, int v) { o.SetArrowHeight(v); },
        [](TGPolyLine &o, int v) { o.SetArrowWidth(v); },
        [](TGPolyLine &o, int v) { o.SetArrowFill(v != 0); },
    };
    // Defaults in the order of setters: colour, width, transparency, start cap, end cap, dash
    // style, arrow height, arrow width, arrow fill.
    const int defaults[] = {0, 0, 255, 0, 0, 0, 5, 3, 0};
    for (size_t i = 0; i < setters.size(); ++i) {
        // States are cleared before each setter so that a flag left by the previous setter cannot
        // count.
        line.SetStates({});
        setters[i](line, defaults[i]);
        EXPECT_FALSE(line.States().Contains(goNeedRepaint)) << i;
        setters[i](line, defaults[i] + 1);
        EXPECT_TRUE(line.States().Contains(goNeedRepaint)) << i;
    }
}

TEST(PolyLine, StreamFields)
{
    TGPolyLine line;
    line.Points().Add({1, 2});
    line.Points().Add({-3, 400});
    line.SetColor(0x00112233);
    line.SetWidth(2);
    line.SetTransparent(200);
    line.SetStartCap(lcRoundAnchor);
    line.SetEndCap(lcArrowAnchor);
    line.SetDashStyle(dsDashDot);
    line.SetStates({});
    const QByteArray expected = BaseRecord("TGPolyLine") + "Points frame" +
                                Hex("02 00 00 00  01 00 00 00 02 00 00 00  FD FF FF FF 90 01 00 00"
                                    "33 22 11 00  02 00 00 00  C8  12 00 00 00  14 00 00 00  03 00 00 00");
    // Compared as hex text so that a failure shows where the bytes differ.
    EXPECT_EQ(ToHex(Record(line)), ToHex(expected));
}

// Arrow fill, height and width are left out of the record. A read gives the defaults false, 5 and
// 3, and the rewritten record equals the first one byte for byte.
TEST(PolyLine, ArrowSettingsAreNotStored)
{
    TGPolyLine line;
    line.Points().Add({0, 0});
    line.Points().Add({50, 50});
    line.SetEndCap(lcArrowAnchor);
    line.SetArrowFill(true);
    line.SetArrowHeight(8);
    line.SetArrowWidth(8);
    const QByteArray bytes = Record(line);
    TGPolyLine back;
    EXPECT_EQ(ReadInto(back, bytes), bytes.size());
    EXPECT_EQ(back.Points().All(), line.Points().All());
    EXPECT_EQ(back.EndCap(), lcArrowAnchor);
    EXPECT_FALSE(back.ArrowFill());
    EXPECT_EQ(back.ArrowHeight(), 5);
    EXPECT_EQ(back.ArrowWidth(), 3);
    EXPECT_EQ(ToHex(Record(back)), ToHex(bytes));
}

TEST(PolyLine, WrongPointMarkKeepsThePointsAndReadsOn)
{
    // "Points frame" damaged: the 12 bytes are passed over and the colour follows them.
    const QByteArray bytes = BaseRecord("TGPolyLine") + "Points-frame" +
                             Hex("44 33 22 00  05 00 00 00  80  01 00 00 00  02 00 00 00  04 00 00 00");
    TGPolyLine line;
    line.Points().Add({7, 8});
    EXPECT_EQ(ReadInto(line, bytes), bytes.size());
    EXPECT_EQ(line.Points().All(), QVector<QPoint>{QPoint(7, 8)});
    EXPECT_EQ(line.Color(), 0x223344u);
    EXPECT_EQ(line.Width(), 5);
    EXPECT_EQ(line.Transparent(), 0x80);
    EXPECT_EQ(line.DashStyle(), dsDashDotDot);
}

// Each damaged record must throw EKorvaneError, and the line must keep the point it had before the
// failed read.
TEST(PolyLine, DamagedRecordsFail)
{
    // Stands for the fields after the points; the truncated case keeps only its first 10 bytes.
    const QByteArray tail = Hex("00 00 00 00  00 00 00 00  FF  00 00 00 00  00 00 00 00  00 00 00 00");
    // A bad count is caught before anything is reserved, and the points stay.
    const QByteArray badCounts[] = {
        BaseRecord("TGPolyLine") + "Points frame" + Hex("FF FF FF 0F  01 00 00 00") + tail,
        BaseRecord("TGPolyLine") + "Points frame" + Hex("FF FF FF FF") + tail,
    };
    for (const QByteArray &bytes : badCounts) {
        TGPolyLine line;
        line.Points().Add({7, 8});
        EXPECT_THROW(ReadInto(line, bytes), EKorvaneError) << ToHex(bytes).toStdString();
        EXPECT_EQ(line.Points().Count(), 1);
    }
    // An empty point list followed by a tail cut to 10 bytes runs out before the fields are
    // complete.
    TGPolyLine cut;
    EXPECT_THROW(ReadInto(cut, BaseRecord("TGPolyLine") + "Points frame" + Hex("00 00 00 00") + tail.left(10)),
                 EKorvaneError);
}

// RegisterLineClasses must run before CreateFromStreeam can build an arc from a record that names
// TGArc, and the read count must cover the whole record.
TEST(PolyLine, ClassesAreRegistered)
{
    RegisterLineClasses();
    TGArc arc;
    arc.Points().Add({0, 0});
    QByteArray bytes = Record(arc);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    qint64 read = 0;
    std::unique_ptr<TAbstractGObject> obj = TAbstractGObject::CreateFromStreeam(buf, nullptr, read);
    EXPECT_EQ(read, bytes.size());
    ASSERT_NE(dynamic_cast<TGArc *>(obj.get()), nullptr);
    EXPECT_NE(TAbstractGObject::FindClass(QStringLiteral("TGPolyLine")), nullptr);
}

// Width INT_MAX and arrow height INT_MAX would push the bounds past the int range, so they are
// clamped to the full range. Moving the position from INT_MIN to 100 asks for a shift of more than
// INT_MAX, and point (0, 0) stops at (INT_MAX, INT_MAX).
TEST(PolyLine, ExtremeValuesFromDamagedFilesStayInRange)
{
    TGPolyLine line;
    line.Points().Add({INT_MAX - 1, INT_MIN + 1});
    line.Points().Add({0, 0});
    line.SetWidth(INT_MAX);
    line.SetEndCap(lcArrowAnchor);
    line.SetArrowHeight(INT_MAX);
    const TRect b = line.GetBoundsRect();
    EXPECT_EQ(b, TRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_EQ(line.GetPosition(), QPoint(INT_MIN, INT_MIN));
    line.SetPosition({100, 100});
    EXPECT_EQ(line.Points().Items(1), QPoint(INT_MAX, INT_MAX));
}

// A damaged file can hold an arc that spans the whole coordinate range: dashing it in
// full would cost seconds on every repaint. Beyond a bound a line is drawn solid, as
// the painter itself does with dashed pens; lines of map size keep their dashes.
TEST(PolyLine, DashesOfHugeDamagedLinesStayBounded)
{
    const QPolygonF hugeArc = LinePainter::FlattenBeziers(
        QPolygonF({QPointF(0, 10), QPointF(2e9, 20), QPointF(0, 2e9), QPointF(2e9, -2e9)}));
    const QPolygonF hugeLine({QPointF(-2e9, 0), QPointF(2e9, 10), QPointF(-2e9, 20)});
    const QPolygonF mapLine({QPointF(0, 0), QPointF(3000, 0), QPointF(3000, 3000)});
    struct Case { const char *what; QPolygonF points; int width; bool dashed; } cases[] = {
        {"huge arc", hugeArc, 0, false},
        {"huge arc, wide", hugeArc, 3, false},
        {"huge polyline", hugeLine, 1, false},
        {"map-sized line", mapLine, 0, true},
        {"map-sized wide line", mapLine, 5, true},
    };
    // For each dashed style, the stroked outline is compared with the solid one by element count.
    // Huge lines must come out exactly like the solid stroke, while map-sized lines must have over
    // ten times as many elements.
    for (const Case &c : cases) {
        // The loop takes every style from dsDash to dsDashDotDot to be a consecutive value.
        for (int dash = dsDash; dash <= dsDashDotDot; ++dash) {
            TLineStyle style;
            style.Width = c.width;
            style.DashStyle = dash;
            TLineStyle solid = style;
            solid.DashStyle = dsSolid;
            const int dashed = LinePainter::StrokeOutline(c.points, style).elementCount();
            const int plain = LinePainter::StrokeOutline(c.points, solid).elementCount();
            if (c.dashed)
                EXPECT_GT(dashed, 10 * plain) << c.what << ", dash style " << dash;
            else
                EXPECT_EQ(dashed, plain) << c.what << ", dash style " << dash;
        }
    }
}
