// Drawing costs of the map editor on large maps: a partial redraw after one object
// changed, one frame of dragging 100 selected objects, and a full redraw.
#include "editor/TGObjEditor.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPolyLine.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Lines are laid out 100 to a row, 40 px apart in both directions.
constexpr int Columns = 100;
constexpr int Spacing = 40;

// N small polylines in a grid, each a bent line of three points.
std::unique_ptr<TGObjEditor> MakeMap(int n)
{
    auto ed = std::make_unique<TGObjEditor>();
    ed->SetAutoSize(false);
    // The row count rounds up: 5,000 lines take 50 rows and a 4020 by 2020 widget, and 500 lines
    // take 5 rows and a 4020 by 220 widget.
    const int rows = (n + Columns - 1) / Columns;
    ed->resize(Columns * Spacing + 20, rows * Spacing + 20);
    for (int i = 0; i < n; ++i) {
        const QPoint o((i % Columns) * Spacing + 5, (i / Columns) * Spacing + 5);
        auto line = std::make_unique<TGPolyLine>();
        line->AddPoint(o);
        line->AddPoint(o + QPoint(25, 10));
        line->AddPoint(o + QPoint(10, 28));
        line->SetWidth(2);
        ed->GObjects()->Add(std::move(line));
    }
    // The map is shown and painted once here, so no benchmark times the first paint.
    ed->show();
    ed->RepaintObjects();
    return ed;
}

void SendMouse(QWidget &w, QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held)
{
    QMouseEvent e(type, p, w.mapToGlobal(p), b, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

void BM_PartialRedrawAfterOneChange(benchmark::State &state)
{
    auto ed = MakeMap(int(state.range(0)));
    // The object in the middle of the list, index 2,500 of 5,000.
    TAbstractGObject *obj = ed->GObjects()->Items(int(state.range(0)) / 2);
    int dx = 1;
    for (auto _ : state) {
        obj->SetPosition(obj->Position() + QPoint(dx, 0));
        // The sign flips each time, so the object moves back and forth between two positions
        // instead of drifting off the map.
        dx = -dx;
        ed->RepaintObjects();
    }
}
BENCHMARK(BM_PartialRedrawAfterOneChange)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_DragFrameOf100Selected(benchmark::State &state)
{
    auto ed = MakeMap(int(state.range(0)));
    ed->SetReadOnly(false);
    for (int i = 0; i < 100; ++i)
        ed->SelectObject(ed->GObjects()->Items(i), false);
    ed->RepaintObjects();
    // Start the drag on a selected line's first vertex... its segment, so the line
    // is moved, not edited.
    const QPoint start(5 + 12, 5 + 5);
    SendMouse(*ed, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // This first move starts the drag before the timed loop, so every timed move is one frame of
    // an ongoing drag.
    SendMouse(*ed, QEvent::MouseMove, start + QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        ++step;
        // The offsets cycle with periods 50 and 30, so consecutive frames land on different
        // points.
        SendMouse(*ed, QEvent::MouseMove, start + QPoint(10 + step % 50, 10 + step % 30), Qt::NoButton, Qt::LeftButton);
    }
    // A value of 1 shows that the timed moves dragged the selection rather than doing something
    // else.
    state.counters["dragging"] = ed->ActiveAction() == geaMoveObjects ? 1 : 0;
    SendMouse(*ed, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_DragFrameOf100Selected)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_FullRedraw(benchmark::State &state)
{
    auto ed = MakeMap(int(state.range(0)));
    for (auto _ : state) {
        ed->DoFullRepain();
        ed->RepaintObjects();
    }
}
BENCHMARK(BM_FullRedraw)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is set unconditionally, overriding any platform named in the
    // environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
