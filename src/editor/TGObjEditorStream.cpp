// The map stream of the editor and the *.kmap file image.
#include "editor/TGObjEditor.h"

#include "editor/EditorObjectKinds.h"
#include "editor/MapBmp.h"
#include "editor/MapStream.h"
#include "editor/TGObjectEditorList.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGPictureList.h"

#include <QBuffer>
#include <QTimer>

qint64 TGObjEditor::WriteToStream(QIODevice &Stream, TGObjEditorStreamWriteFlags Flags)
{
    // Undo snapshots keep the preview they find; rendering one per change would cost
    // a full redraw each time.
    const bool keep = (Flags & gswfKeepThumbnail) != 0 && !FThumbnailBuf.isNull();
    // A thumbnail is rendered for every outside write and for an internal write that finds none,
    // unless gswfKeepThumbnail finds one to keep.
    if (!keep && (!FInternalChanges || FThumbnailBuf.isNull()))
        CreateThumbnail();
    const qint64 n = MapStream::Write(Stream, FThumbnailBuf, *FGObjects, FProps, Flags);
    if ((Flags & gswfNoChangeEditorState) == 0) {
        // An outside write counts as a save and clears the changed flag. Internal writes leave it
        // as it is.
        if (!FInternalChanges)
            FChanged = false;
        RaiseStateChanged();
    }
    return n;
}

qint64 TGObjEditor::ReadFromStream(QIODevice &Stream)
{
    const qint64 start = Stream.pos();
    ReadMapFrom(Stream);
    return Stream.pos() - start;
}

void TGObjEditor::ReadMapFrom(QIODevice &Stream)
{
    BeginUpdate();
    const bool internal = FInternalChanges;
    FInternalChanges = true;
    UpdeteTimer->stop();

    EditorObjectKinds::ClearHostList(*FHostList);
    FActiveAction = geaView;
    FActiveAddedObject.reset();
    FActiveLineObject.reset();
    FDragObjects.clear();
    InitalState.reset();
    FGObjects->Clear();
    ClearReadingOrders();

    // finish runs on success and on failure, so the editor ends in read-only, view mode with its
    // update count balanced in both cases.
    auto finish = [&] {
        for (int i = 0; i < FGObjects->Count(); ++i) {
            TAbstractGObject *obj = FGObjects->Items(i);
            SetStatesQuiet(obj, obj->States() - goEditorMode - goEditing);
        }
        RecomputeMaxGroupID();
        FObjectsRectValid = false;
        FBoundsIndex.Invalidate();
        if (isVisible())
            RebuildHostList();
        // After any read the map opens read-only.
        FProps.FReadOnly = true;
        FChanged = false;
        RaiseStateChanged();
        RecountSelection();
        FInternalChanges = internal;
        const bool hadBitmaps = !FItem.isNull();
        ReleaseBitmaps();
        // Bitmaps are recreated only if they existed before or the editor is visible.
        if (hadBitmaps || isVisible())
            EnsureBitmaps();
        DoFullRepain();
        ResizeMap();
        EndUpdate();
        RaiseSelectionChange();
    };

    try {
        // The properties are read into a copy, so a failed read leaves FProps as it was.
        TMapProperties props = FProps;
        MapStream::Read(Stream, FThumbnailBuf, *FGObjects, props);
        FProps = props;
        FProps.FShowGrid = false;
        // -1 means no background is set.
        FBackgroundIdx = FProps.FBackgroundGUID.isEmpty() ? -1 : UserPictures().GUIDToIdx(FProps.FBackgroundGUID);
        FItemBg = QImage();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    // The preview read with the map shows it as read until it changes; a list that
    // wants a fresh one asks ThumbnailDrawnCurrent.
    FThumbnailRevision = FPictureRevision;
    FThumbnailDrawn = false;
}

QByteArray TGObjEditor::SaveKmap()
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    MapStream::WriteKmapHead(buf, UserPictures(), GetPicGUIDs());
    // The kmap image leaves out object states and published data and does not touch the editor's
    // changed state.
    WriteToStream(buf, gswfNoWriteObjStates | gswfNoChangeEditorState | gswfNoPublished);
    return bytes;
}

bool TGObjEditor::LoadKmap(const QByteArray &Bytes)
{
    QByteArray copy = Bytes;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    // A head that cannot be read leaves the current map untouched.
    if (!MapStream::ReadKmapHead(buf, UserPictures()))
        return false;
    ReadFromStream(buf);
    return true;
}
