// Previews drawn a slice at a time: the same picture as a preview drawn at once,
// started over when objects come and go, and drawn again only after the map changed.
#include "EditorTestSupport.h"

#include "editor/MapBmp.h"
#include "editor/TThumbnailDrawing.h"
#include "editor/TThumbnailQueue.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// A hidden map, as the maps behind the map list are.
std::unique_ptr<TGObjEditor> HiddenMap()
{
    RegisterEditorTestClasses();
    return std::make_unique<TGObjEditor>();
}

// One object per slice, the smallest slices there are; the number of slices.
int DrawInSlices(TGObjEditor &map, const std::function<void(int slice)> &between = nullptr)
{
    TThumbnailDrawing drawing(map);
    int slices = 1;
    while (!drawing.Step(0)) {
        if (between)
            between(slices);
        ++slices;
    }
    return slices;
}

QImage DrawnAtOnce(TGObjEditor &map)
{
    map.InvalidateThumbnail();
    map.CreateThumbnail();
    return map.Thumbnail();
}

} // namespace

TEST(ThumbnailDrawing, SlicesMakeThePictureDrawnAtOnce)
{
    const struct Case
    {
        const char *name;
        bool editMode;
        bool grid;
        int boxes;
    } cases[] = {
        {"view mode", false, false, 6},
        {"edit mode, the selected box on top, the grid shown", true, true, 6},
        {"an empty map", false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto map = HiddenMap();
        map->SetReadOnly(!c.editMode);
        map->SetShowGrid(c.grid);
        map->SetGridSize(16);
        for (int i = 0; i < c.boxes; ++i) {
            TEdBox *box = AddBox(*map, TRect(30 * i, 10 * i, 30 * i + 60, 10 * i + 50));
            box->FFill = qRgb(40 * i, 255 - 40 * i, 128);
            if (i == 1)
                box->SetStates(box->States() + goSelected);
        }
        const QImage expected = DrawnAtOnce(*map);
        map->InvalidateThumbnail();
        EXPECT_GE(DrawInSlices(*map), c.boxes) << "the work was not spread";
        EXPECT_TRUE(map->ThumbnailDrawnCurrent());
        EXPECT_EQ(map->Thumbnail(), expected);
    }
}

TEST(ThumbnailDrawing, ObjectsThatComeAndGoMeanwhileStartItOver)
{
    auto map = HiddenMap();
    for (int i = 0; i < 5; ++i)
        AddBox(*map, TRect(40 * i, 0, 40 * i + 30, 30));
    DrawInSlices(*map, [&](int slice) {
        if (slice == 3)
            map->GObjects()->Delete(0); // freed: a drawing holding it would paint a dead object
        if (slice == 5)
            AddBox(*map, TRect(0, 100, 30, 130));
    });
    EXPECT_TRUE(map->ThumbnailDrawnCurrent());
    const QImage drawn = map->Thumbnail();
    EXPECT_EQ(drawn, DrawnAtOnce(*map));
}

TEST(ThumbnailDrawing, AChangeMeanwhileLeavesThePreviewStale)
{
    auto map = HiddenMap();
    TEdBox *moved = AddBox(*map, TRect(0, 0, 30, 30));
    AddBox(*map, TRect(100, 0, 130, 30));
    DrawInSlices(*map, [&](int slice) {
        if (slice == 1)
            moved->SetPosition(QPoint(50, 50));
    });
    EXPECT_FALSE(map->ThumbnailDrawnCurrent()) << "the preview may show the box where it was";
    DrawInSlices(*map);
    EXPECT_TRUE(map->ThumbnailDrawnCurrent());
}

// Each change of what a hidden map shows makes its preview stale, also a second
// repaint request of an object that was asked to repaint before.
TEST(ThumbnailDrawing, EveryChangeOfAHiddenMapIsHeard)
{
    auto map = HiddenMap();
    TEdBox *box = AddBox(*map, TRect(0, 0, 30, 30));
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"a repaint", [&] { box->Invalidate(); }},
        {"the same repaint again", [&] { box->Invalidate(); }},
        {"selected", [&] { box->SetStates(box->States() + goSelected); }},
        {"moved", [&] { box->SetPosition(QPoint(5, 5)); }},
        {"an object added", [&] { AddBox(*map, TRect(50, 50, 60, 60)); }},
        {"the fill colour", [&] { map->SetColor(clRed); }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        DrawInSlices(*map);
        ASSERT_TRUE(map->ThumbnailDrawnCurrent());
        change();
        EXPECT_FALSE(map->ThumbnailDrawnCurrent());
    }
    // Only zooming changes nothing of the picture.
    DrawInSlices(*map);
    map->SetZoom(2.0);
    EXPECT_TRUE(map->ThumbnailDrawnCurrent());
}

// The preview read with a map is what a save writes back while the map is unchanged,
// but a list asking for a fresh one gets it drawn.
TEST(ThumbnailDrawing, APreviewReadWithTheMapIsKeptButNotFresh)
{
    auto source = HiddenMap();
    AddBox(*source, TRect(0, 0, 30, 30));
    QImage stored(MapBmp::ThumbnailWidth, MapBmp::ThumbnailHeight, QImage::Format_ARGB32);
    stored.fill(qRgb(255, 0, 0));
    source->SetThumbnail(stored, source->PictureRevision());
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    source->WriteToStream(out, gswfNoWriteObjStates);

    auto read = HiddenMap();
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    read->ReadFromStream(in);
    EXPECT_FALSE(read->ThumbnailDrawnCurrent());
    read->CreateThumbnail();
    EXPECT_EQ(read->Thumbnail().pixel(5, 5), qRgb(255, 0, 0)) << "an unchanged map keeps the preview it came with";

    TThumbnailQueue queue;
    QSignalSpy ready(&queue, &TThumbnailQueue::ThumbnailReady);
    queue.Request(read.get(), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.Idle(); }));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_TRUE(read->ThumbnailDrawnCurrent());
    EXPECT_NE(read->Thumbnail().pixel(5, 5), qRgb(255, 0, 0));

    // Asking again for a map that did not change draws nothing.
    queue.Request(read.get(), true);
    EXPECT_TRUE(queue.Idle());
    QTest::qWait(20);
    EXPECT_EQ(ready.count(), 1);
}

TEST(ThumbnailQueue, DrawsUrgentMapsFirstAndForgetsMapsThatGo)
{
    std::vector<std::unique_ptr<TGObjEditor>> maps;
    for (int i = 0; i < 3; ++i) {
        maps.push_back(HiddenMap());
        AddBox(*maps.back(), TRect(0, 0, 30, 30));
    }
    TThumbnailQueue queue;
    QList<TGObjEditor *> order;
    QObject::connect(&queue, &TThumbnailQueue::ThumbnailReady, [&](TGObjEditor *map) { order.append(map); });
    for (const auto &map : maps)
        queue.Request(map.get(), false);
    queue.Request(maps[2].get(), true);
    queue.Request(maps[0].get(), false); // already waiting: stays where it is
    maps[1].reset();                     // a map deleted while it waits
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.Idle(); }));
    EXPECT_EQ(order, (QList<TGObjEditor *>{maps[2].get(), maps[0].get()}));

    // A paused queue draws nothing until it goes on.
    maps[0]->InvalidateThumbnail();
    queue.SetPaused(true);
    queue.Request(maps[0].get(), false);
    QTest::qWait(20);
    EXPECT_FALSE(maps[0]->ThumbnailDrawnCurrent());
    queue.SetPaused(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.Idle(); }));
    EXPECT_TRUE(maps[0]->ThumbnailDrawnCurrent());
}
