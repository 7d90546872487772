#include "editor/TThumbnailDrawing.h"

#include "editor/TGObjEditor.h"
#include "editor/TMapRenderer.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObjectList.h"

#include <QElapsedTimer>
#include <QPainter>


TThumbnailDrawing::TThumbnailDrawing(TGObjEditor &Map) : FMap(&Map)
{
    Start();
}

TThumbnailDrawing::~TThumbnailDrawing() = default;

void TThumbnailDrawing::Start()
{
    FPainter.reset();
    FItem = QImage();
    FPhase = phBounds;
    FRevision = FMap->PictureRevision();
    FObjectsRevision = FMap->ObjectsRevision();
    FCount = FMap->GObjects()->Count();
    FIndex = 0;
    FPass = 0;
    FBounds = TRect(0, 0, -1, -1);
}

bool TThumbnailDrawing::Step(int BudgetMs)
{
    if (!FMap)
        return true;
    if (FMap->ObjectsRevision() != FObjectsRevision || FMap->GObjects()->Count() != FCount)
        Start();
    QElapsedTimer clock;
    clock.start();
    do {
        // What an object works out on its first measure or paint (its texts laid out,
        // its templates expanded) reports as a change; it changes nothing the drawing
        // has not seen. Only what happens between two slices leaves the result stale.
        const quint64 before = FMap->PictureRevision();
        switch (FPhase) {
        case phBounds:
            AddBounds();
            break;
        case phBackground:
            BeginItem();
            break;
        case phObjects:
            PaintNext();
            break;
        case phFinish:
            Finish();
            return true;
        }
        FRevision += FMap->PictureRevision() - before;
    } while (clock.elapsed() < BudgetMs);
    return false;
}

void TThumbnailDrawing::AddBounds()
{
    if (FIndex >= FCount) {
        FPhase = phBackground;
        return;
    }
    // Measuring an object the first time lays its texts out: the bounds are a piece
    // of the work like any other.
    FBounds = TMapRenderer::UniteBounds(FBounds, FMap->GObjects()->Items(FIndex++)->GetBoundsRect());
}

void TThumbnailDrawing::BeginItem()
{
    const TMapProperties &props = FMap->Properties();
    FItem = TMapRenderer::RenderBackground(TMapRenderer::ItemSizeForBounds(FBounds), props.FColor, props.FBgAlpha, FMap->BackgroundIdx(),
                                           FMap->UserPictures());
    FPainter = std::make_unique<QPainter>(&FItem);
    FSelectedOnTop = props.FPushSelectedOnTop || !props.FReadOnly;
    FIndex = 0;
    FPass = 0;
    FPhase = phObjects;
}

void TThumbnailDrawing::PaintNext()
{
    if (FIndex >= FCount) {
        FIndex = 0;
        if (++FPass > 1 || !FSelectedOnTop)
            FPhase = phFinish;
        return;
    }
    TAbstractGObject *obj = FMap->GObjects()->Items(FIndex++);
    const bool selected = obj->States().Contains(goSelected);
    if (!FSelectedOnTop || selected == (FPass == 1))
        obj->Paint(*FPainter);
}

void TThumbnailDrawing::Finish()
{
    const TMapProperties &props = FMap->Properties();
    if (!props.FReadOnly && props.FShowGrid)
        TMapRenderer::DrawGrid(*FPainter, TRect(0, 0, FItem.width(), FItem.height()), props.FGridSize);
    FPainter.reset();
    FMap->SetThumbnail(TMapRenderer::RenderThumbnail(FItem, FBounds), FRevision);
    FMap->ForgetRepaintMarks();
    FItem = QImage();
}
