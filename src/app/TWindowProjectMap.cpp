#include "app/TWindowProjectMap.h"

#include "core/EKorvaneError.h"
#include "editor/TGObjEditor.h"
#include "editor/TThumbnailDrawing.h"
#include "gobjects/TGObjectList.h"

namespace {

TGObjEditor &Alive(TGObjEditor *Editor)
{
    // The window frees an editor only after taking it out of the project; a map that
    // went anyway is a fault of ours, reported rather than followed.
    if (!Editor)
        throw EKorvaneError(QStringLiteral("Схема проекта уже закрыта."));
    return *Editor;
}

} // namespace

TWindowProjectMap::TWindowProjectMap(TGObjEditor *Editor) : FEditor(Editor) {}

TWindowProjectMap::~TWindowProjectMap() = default;

bool TWindowProjectMap::PrepareWrite(int BudgetMs)
{
    // A map gone is reported by the write that follows.
    if (!FEditor || FEditor->ThumbnailCurrent()) {
        FDrawing.reset();
        return true;
    }
    if (!FDrawing)
        FDrawing = std::make_unique<TThumbnailDrawing>(*FEditor);
    if (!FDrawing->Step(BudgetMs))
        return false;
    FDrawing.reset();
    FPrepared = true;
    return true;
}

qint64 TWindowProjectMap::WriteToStream(QIODevice &Stream, TGObjEditorStreamWriteFlags Flags)
{
    if (FPrepared)
        Flags |= gswfKeepThumbnail;
    FPrepared = false;
    return Alive(FEditor).WriteToStream(Stream, Flags);
}

qint64 TWindowProjectMap::ReadFromStream(QIODevice &Stream)
{
    return Alive(FEditor).ReadFromStream(Stream);
}

QString TWindowProjectMap::GUID() const
{
    return FEditor ? FEditor->GUID() : QString();
}

QString TWindowProjectMap::Title() const
{
    return FEditor ? FEditor->Title() : QString();
}

int TWindowProjectMap::ObjectCount() const
{
    return FEditor ? FEditor->GObjects()->Count() : 0;
}
