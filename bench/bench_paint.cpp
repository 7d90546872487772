// Painting map icons: a full map of 5,000 icons with captions, descriptions and
// shadows into a 4096 x 4096 image (budget 150 ms), and the repaint of one icon
// whose state changed (budget 1 ms, whatever the number of icons). The reference
// benchmark draws the same pictures and strings with bare QPainter calls, the floor
// any map painting stands on; compare the two as a ratio.
#include "GuiBenchmarkMain.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr int CanvasSide = 4096;
constexpr int Cell = 57; // 71 x 71 cells hold 5,041 icons

QByteArray PicturePng()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 120, 220));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return png;
}

QPoint CellOrigin(int i)
{
    return QPoint((i % (CanvasSide / Cell)) * Cell, (i / (CanvasSide / Cell)) * Cell);
}

// A map of `count` icons, each painted once so that text measures and shadow
// images are cached as they are on a map that is already on screen.
std::unique_ptr<TGObjectList> MakeMap(int count, QImage &canvas)
{
    TGPictureList::Global().Clear();
    TGPictureList::Global().AddOriginalStream(PicturePng());
    auto list = std::make_unique<TGObjectList>();
    for (int i = 0; i < count; ++i) {
        auto icon = std::make_unique<TGIconObject>();
        icon->SetImageIndex(0);
        icon->SetCaption(QStringLiteral("Узел %1").arg(i));
        icon->SetDescription(QStringLiteral("10.%1.%2.%3").arg(i >> 16).arg((i >> 8) & 255).arg(i & 255));
        icon->SetPosition(CellOrigin(i));
        list->Add(std::move(icon));
    }
    canvas = QImage(CanvasSide, CanvasSide, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(QColor(60, 80, 100));
    QPainter p(&canvas);
    for (int i = 0; i < list->Count(); ++i)
        list->Items(i)->Paint(p);
    return list;
}

void BM_PaintIcons(benchmark::State &state)
{
    QImage canvas;
    auto map = MakeMap(int(state.range(0)), canvas);
    for (auto _ : state) {
        QPainter p(&canvas);
        for (int i = 0; i < map->Count(); ++i)
            map->Items(i)->Paint(p);
    }
    state.SetItemsProcessed(state.iterations() * map->Count());
}
BENCHMARK(BM_PaintIcons)->Arg(5000)->Unit(benchmark::kMillisecond);

// The first paint of a map just shown: no caption has been laid out yet, so each is
// laid out (and shaped) as it is drawn.
void BM_PaintIconsFirstTime(benchmark::State &state)
{
    QImage canvas;
    auto map = MakeMap(int(state.range(0)), canvas);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int i = 0; i < map->Count(); ++i)
            static_cast<TGIconObject *>(map->Items(i))->SetCaption(QStringLiteral("Узел %1.%2").arg(i).arg(round));
        state.ResumeTiming();
        QPainter p(&canvas);
        for (int i = 0; i < map->Count(); ++i)
            map->Items(i)->Paint(p);
    }
    state.SetItemsProcessed(state.iterations() * map->Count());
}
BENCHMARK(BM_PaintIconsFirstTime)->Arg(5000)->Unit(benchmark::kMillisecond);

// One icon changes state (it is selected, then deselected); the editor repaints its
// bounds: background under a clip, then the icon.
void BM_RepaintOneIcon(benchmark::State &state)
{
    QImage canvas;
    auto map = MakeMap(int(state.range(0)), canvas);
    TAbstractGObject *icon = map->Items(map->Count() / 2);
    bool selected = false;
    for (auto _ : state) {
        selected = !selected;
        icon->SetStates(selected ? TGObjectStates{goSelected, goNeedRepaint} : TGObjectStates{goNeedRepaint});
        const QRect dirty = icon->GetBoundsRect().ToQRect();
        QPainter p(&canvas);
        p.setClipRect(dirty);
        p.fillRect(dirty, QColor(60, 80, 100));
        icon->Paint(p);
    }
}
BENCHMARK(BM_RepaintOneIcon)->Arg(100)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The floor: the same picture and two strings per icon with bare QPainter calls.
void BM_ReferenceBareQPainter(benchmark::State &state)
{
    QImage picture = QImage::fromData(PicturePng()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage canvas(CanvasSide, CanvasSide, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(QColor(60, 80, 100));
    QFont caption(QStringLiteral("Liberation Sans"));
    caption.setPixelSize(9);
    QFont description(QStringLiteral("Liberation Sans"));
    description.setPixelSize(8);
    const int count = int(state.range(0));
    QStringList captions, descriptions;
    for (int i = 0; i < count; ++i) {
        captions << QStringLiteral("Узел %1").arg(i);
        descriptions << QStringLiteral("10.%1.%2.%3").arg(i >> 16).arg((i >> 8) & 255).arg(i & 255);
    }
    for (auto _ : state) {
        QPainter p(&canvas);
        for (int i = 0; i < count; ++i) {
            const QPoint at = CellOrigin(i);
            p.drawImage(at + QPoint(34, 0), picture);
            p.setFont(caption);
            p.setPen(Qt::white);
            p.drawText(QRect(at + QPoint(20, 35), QSize(60, 12)), Qt::AlignLeft, captions[i]);
            p.setFont(description);
            p.setPen(Qt::gray);
            p.drawText(QRect(at + QPoint(20, 47), QSize(60, 11)), Qt::AlignLeft, descriptions[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ReferenceBareQPainter)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunGuiBenchmarks(argc, argv); }
