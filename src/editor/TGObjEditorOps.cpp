// Map operations of the editor: the change bracket with its undo list, alignment,
// spacing, groups, z-order, the object clipboard and templates.
#include "editor/TGObjEditor.h"

#include "core/StreamIO.h"
#include "editor/EditorObjectKinds.h"
#include "editor/TGObjectEditorList.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObgectAbstractData.h"

#include <QBuffer>
#include <QHash>
#include <QTimer>

#include <algorithm>

namespace {

// Caps the entries in FUndoList, including the slot that stands for the current map, so at most 29
// steps back are kept.
constexpr int MaxUndo = 30;

} // namespace

// --- change bracket and undo ---

void TGObjEditor::DoBeforeChanged(bool LockUndoList)
{
    // Only the first call of a bracket takes a snapshot. Nested calls find InitalState set and
    // reuse it, so a whole operation becomes one undo step. Internal changes and a locked list
    // take none.
    if (!InitalState && !FInternalChanges && !FUndoIsLocked) {
        auto snapshot = std::make_unique<QByteArray>();
        QBuffer buf(snapshot.get());
        buf.open(QIODevice::WriteOnly);
        const bool internal = FInternalChanges;
        // Raising FInternalChanges around the write stops WriteToStream from clearing FChanged and
        // lets it reuse an existing thumbnail instead of rendering one.
        FInternalChanges = true;
        try {
            WriteToStream(buf, 0);
        } catch (...) {
            // The flag is restored before rethrowing, so a failed write does not leave the editor
            // stuck in internal mode.
            FInternalChanges = internal;
            throw;
        }
        FInternalChanges = internal;
        // The snapshot is kept only after the whole map has been written.
        InitalState = std::move(snapshot);
    }
    // Locking comes after the snapshot, so the state before a locked run is kept. DoAfterChanged
    // calls inside the run commit nothing until one of them unlocks.
    if (LockUndoList)
        FUndoIsLocked = true;
}

void TGObjEditor::DoAfterChanged(bool UnlockUndoList)
{
    if (UnlockUndoList)
        FUndoIsLocked = false;
    if (!InitalState || FInternalChanges || FUndoIsLocked)
        return;
    // A new change drops every redo entry beyond the current position.
    if (FUndoPos + 1 < int(FUndoList.size()))
        FUndoList.resize(size_t(FUndoPos + 1));
    // The new last slot stands for the current map and stays null until StepUndoList writes the
    // live map into it.
    FUndoList.push_back(nullptr);
    if (int(FUndoList.size()) > MaxUndo)
        FUndoList.erase(FUndoList.begin());
    // On an empty list one push leaves a single slot, so a second is added. The snapshot then
    // lands at index 0 and the position at 1. On the next change the list grows to 3 and the
    // snapshot replaces the placeholder at index 1.
    if (FUndoList.size() < 2)
        FUndoList.push_back(nullptr);
    FUndoList[FUndoList.size() - 2] = std::move(InitalState);
    FUndoPos = int(FUndoList.size()) - 1;
    InitalState.reset();
    FChanged = true;
    PictureChanged();
    RaiseStateChanged();
}

bool TGObjEditor::CanUndo() const
{
    // Index 0 holds the oldest snapshot, so there is nothing left to undo there.
    return FUndoPos > 0;
}

bool TGObjEditor::CanRedo() const
{
    return FUndoPos < int(FUndoList.size()) - 1;
}

void TGObjEditor::Undo()
{
    if (CanUndo())
        StepUndoList(-1, true);
}

void TGObjEditor::Redo()
{
    if (CanRedo())
        StepUndoList(+1, false);
}

// Undo and redo are one walk along the list: the current map replaces the entry at the
// position, the position moves, and the entry found there becomes the map. Undo also
// keeps the grid as the user has it; redo keeps only the read-only state.
void TGObjEditor::StepUndoList(int step, bool keepGrid)
{
    // The timer is stopped so no pending update runs against a map that is being replaced.
    UpdeteTimer->stop();
    BeginUpdate();
    auto current = std::make_unique<QByteArray>();
    {
        QBuffer buf(current.get());
        buf.open(QIODevice::WriteOnly);
        // gswfNoChangeEditorState keeps FChanged and the state signal untouched while the live map
        // is saved for the way back.
        WriteToStream(buf, gswfNoChangeEditorState);
    }
    FUndoList[size_t(FUndoPos)] = std::move(current);
    FUndoPos += step;
    const bool readOnly = ReadOnly();
    const bool grid = ShowGrid();
    // The edit is cancelled and the pending snapshot dropped, so a half-open bracket cannot later
    // commit the map from before the step.
    CancelEdit();
    InitalState.reset();
    try {
        QBuffer buf(FUndoList[size_t(FUndoPos)].get());
        buf.open(QIODevice::ReadOnly);
        // ReadMapFrom forces read-only and hides the grid, which is why both values are read first
        // and set back afterwards.
        ReadMapFrom(buf);
    } catch (...) {
        // EndUpdate balances BeginUpdate when the read fails. FUndoPos has already moved at that
        // point.
        EndUpdate();
        throw;
    }
    SetReadOnly(readOnly);
    if (keepGrid)
        FProps.FShowGrid = grid;
    // ReadMapFrom clears FChanged, yet the map now differs from the saved file.
    FChanged = true;
    RaiseStateChanged();
    DoFullRepain();
    ResizeMap();
    EndUpdate();
}

// --- alignment and spacing ---

void TGObjEditor::AlignSelected(TGObjectAlignment Aligment)
{
    if (!FFocusedObject)
        return;
    DoBeforeChanged();
    // Every selected object is aligned to the focused object's bounds.
    const TRect F = FFocusedObject->GetBoundsRect();
    for (TAbstractGObject *obj : SelectedObjects()) {
        const TRect B = obj->GetBoundsRect();
        const QPoint P = obj->Position();
        QPoint np;
        switch (Aligment) {
        case goalLeft:
            np = QPoint(F.Left, P.y());
            break;
        case goalRight:
            // The right edge matches F's right edge. For example, F.Right 200 and width 50 give x
            // 150.
            np = QPoint(F.Right - B.Width(), B.Top);
            break;
        case goalTop:
            np = QPoint(B.Left, F.Top);
            break;
        case goalBottom:
            np = QPoint(B.Left, F.Bottom - B.Height());
            break;
        case goalVCenter:
            // The centres line up. For example, F.Top 100, F height 60 and B height 20 give 100 +
            // 30 - 10 = 120.
            np = QPoint(B.Left, F.Top + F.Height() / 2 - B.Height() / 2);
            break;
        case goalHCenter:
            np = QPoint(F.Left + F.Width() / 2 - B.Width() / 2, B.Top);
            break;
        }
        // Only objects that actually move invalidate their old area.
        if (np != P) {
            InvalidateRect(B);
            obj->SetPosition(np);
        }
    }
    ClearReadingOrders();
    DoAfterChanged();
}

void TGObjEditor::ArrangeObjects(bool Vertical)
{
    std::vector<TAbstractGObject *> sel = SelectedObjects();
    const int n = int(sel.size());
    // The two end objects stay fixed and only the ones between them move, so fewer than three
    // leaves nothing to spread.
    if (n <= 2)
        return;
    DoBeforeChanged();
    // A stable sort keeps the selection order of objects that share a coordinate.
    std::stable_sort(sel.begin(), sel.end(), [Vertical](TAbstractGObject *a, TAbstractGObject *b) {
        return Vertical ? a->Position().y() < b->Position().y() : a->Position().x() < b->Position().x();
    });
    auto centre = [Vertical](TAbstractGObject *o) {
        const TRect b = o->GetBoundsRect();
        return Vertical ? b.Top + b.Height() / 2 : b.Left + b.Width() / 2;
    };
    const int c0 = centre(sel.front());
    const int cN = centre(sel.back());
    // Integer division leaves the remainder in the last gap. Centres 0 and 100 with n = 4 give a
    // step of 33, so the middle objects sit at 33 and 66 and the last gap is 34.
    const int step = (cN - c0) / (n - 1);
    int c = c0;
    for (int i = 1; i < n - 1; ++i) {
        c += step;
        const TRect b = sel[size_t(i)]->GetBoundsRect();
        // Each middle object is centred on c along the chosen axis, and its other coordinate is
        // kept.
        sel[size_t(i)]->SetPosition(Vertical ? QPoint(b.Left, c - b.Height() / 2) : QPoint(c - b.Width() / 2, b.Top));
    }
    ClearReadingOrders();
    DoAfterChanged();
}

// --- groups ---

void TGObjEditor::Group()
{
    const std::vector<TAbstractGObject *> sel = SelectedObjects();
    // A group needs at least two objects.
    if (sel.size() < 2)
        return;
    DoBeforeChanged();
    const qint32 id = GenerateGroupID();
    for (TAbstractGObject *obj : sel)
        obj->SetGroupID(id);
    DoAfterChanged();
}

void TGObjEditor::UnGroup()
{
    const std::vector<TAbstractGObject *> sel = SelectedObjects();
    // With nothing grouped, the bracket is skipped so no empty undo step is recorded.
    const bool any = std::any_of(sel.begin(), sel.end(), [](TAbstractGObject *o) { return o->GroupID() != 0; });
    if (!any)
        return;
    DoBeforeChanged();
    for (TAbstractGObject *obj : sel)
        obj->SetGroupID(0);
    DoAfterChanged();
}

// --- z-order ---

void TGObjEditor::BringSelectedToFront()
{
    if (FSelectedCount == 0)
        return;
    DoBeforeChanged();
    const std::vector<TAbstractGObject *> sel = SelectedObjects();
    // Each selected object moves to the last index in turn, so the objects keep their order from
    // sel and the last one ends at the end of the list.
    for (TAbstractGObject *obj : sel)
        FGObjects->Move(FGObjects->IndexOf(obj), FGObjects->Count() - 1);
    ForgetOrder();
    DoFullRepain();
    DoAfterChanged();
}

void TGObjEditor::SentSelectedToBack()
{
    if (FSelectedCount == 0)
        return;
    DoBeforeChanged();
    const std::vector<TAbstractGObject *> sel = SelectedObjects();
    // Walking sel backwards and moving each object to index 0 leaves sel[0] first and keeps the
    // order from sel at the bottom.
    for (int k = int(sel.size()) - 1; k >= 0; --k)
        FGObjects->Move(FGObjects->IndexOf(sel[size_t(k)]), 0);
    ForgetOrder();
    DoFullRepain();
    DoAfterChanged();
}

void TGObjEditor::MoveSelectionTop()
{
    if (FSelectedCount == 0)
        return;
    DoBeforeChanged();
    // From the top down, so a run of selected objects moves up as a block.
    for (int i = FGObjects->Count() - 2; i >= 0; --i) {
        if (!FGObjects->Items(i)->States().Contains(goSelected))
            continue;
        // j finds the first unselected object above the run that starts at i. Moving it down to i
        // shifts the whole run up by one. For [A*, B*, C], i = 1 gives [A*, C, B*], and then i = 0
        // gives [C, A*, B*].
        int j = i + 1;
        while (j < FGObjects->Count() && FGObjects->Items(j)->States().Contains(goSelected))
            ++j;
        if (j < FGObjects->Count())
            FGObjects->Move(j, i);
    }
    ForgetOrder();
    DoFullRepain();
    DoAfterChanged();
}

void TGObjEditor::MoveSelectionBottom()
{
    if (FSelectedCount == 0)
        return;
    DoBeforeChanged();
    for (int i = 1; i < FGObjects->Count(); ++i) {
        if (!FGObjects->Items(i)->States().Contains(goSelected))
            continue;
        int j = i - 1;
        while (j >= 0 && FGObjects->Items(j)->States().Contains(goSelected))
            --j;
        // This mirrors MoveSelectionTop. The nearest unselected object below the run moves up to
        // i. For [A, B*, C*] the steps give [B*, A, C*] and then [B*, C*, A].
        if (j >= 0)
            FGObjects->Move(j, i);
    }
    ForgetOrder();
    DoFullRepain();
    DoAfterChanged();
}

// --- clipboard ---

bool TGObjEditor::CopySelected(QByteArray &Clip)
{
    const std::vector<TAbstractGObject *> sel = SelectedObjects();
    if (sel.empty())
        return false;
    Clip.clear();
    QBuffer buf(&Clip);
    buf.open(QIODevice::WriteOnly);
    const QPoint corner = SelectionTopLeft();
    // The clip starts with the selection's top-left corner as two int32 values, followed by one
    // record per object. PasteFrom places the objects relative to this corner.
    StreamIO::WriteInt32(buf, corner.x());
    StreamIO::WriteInt32(buf, corner.y());
    for (TAbstractGObject *obj : sel)
        obj->WriteToStream(buf);
    // The first paste then lands 20 pixels right of and below the copied corner.
    FHotPoint = corner + QPoint(20, 20);
    return true;
}

void TGObjEditor::PasteFrom(const QByteArray &Clip)
{
    if (Clip.isEmpty())
        return;
    // QBuffer needs a non-const array, so the clip is copied.
    QByteArray bytes = Clip;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    DoBeforeChanged();
    ClearSelection();
    qint32 x = 0, y = 0;
    StreamIO::ReadInt32(buf, x);
    StreamIO::ReadInt32(buf, y);
    const QPoint corner(x, y);
    // Group IDs are remapped so pasted groups never join the originals. Every record that shares
    // an old ID gets the same new one.
    QHash<qint32, qint32> groups;
    try {
        while (StreamIO::BytesLeft(buf) > 0) {
            qint64 btRd = 0;
            std::unique_ptr<TAbstractGObject> obj = TAbstractGObject::CreateFromStreeam(buf, FGObjects.get(), btRd);
            // A record that consumed no bytes ends the loop, so it cannot spin.
            if (btRd <= 0)
                break;
            // Offsets from the copied corner are kept, so the pasted objects keep their layout
            // around FHotPoint.
            obj->SetPosition(FHotPoint + (obj->Position() - corner));
            if (const qint32 g = obj->GroupID()) {
                if (!groups.contains(g))
                    groups.insert(g, GenerateGroupID());
                obj->SetGroupID(groups.value(g));
            }
            TAbstractGObject *raw = obj.get();
            FGObjects->Add(std::move(obj));
            // The list learns of the selection the record carried.
            const TGObjectStates st = raw->States();
            raw->SetStates(TGObjectStates());
            // In read-only mode editor mode is removed. Otherwise it is added, together with a
            // repaint request.
            raw->SetStates(ReadOnly() ? st - goEditorMode : st + goEditorMode + goNeedRepaint);
        }
    } catch (...) {
        // On failure the bracket is still closed, so the objects already added can be undone, and
        // the error is rethrown.
        DoAfterChanged();
        throw;
    }
    // Each further paste lands another 20 pixels down and right.
    FHotPoint += QPoint(20, 20);
    DoAfterChanged();
    ResizeMap();
}

void TGObjEditor::DeleteSelected()
{
    if (FSelectedCount == 0)
        return;
    // The snapshot is taken before anything leaves, so the deletion can be undone.
    DoBeforeChanged();
    // Walking backwards keeps the remaining indices valid while items are deleted.
    for (int i = FGObjects->Count() - 1; i >= 0; --i)
        if (FGObjects->Items(i)->States().Contains(goSelected))
            FGObjects->Delete(i);
    DoAfterChanged();
    DoFullRepain();
}

// --- templates ---

std::unique_ptr<TAbstractGObject> TGObjEditor::CopyOf(TAbstractGObject *Obj)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    Obj->WriteToStream(buf);
    // The object is cloned by writing it out and reading it back from the start. The copy gets
    // FGObjects as parent but is not added to it.
    buf.seek(0);
    qint64 btRd = 0;
    return TAbstractGObject::CreateFromStreeam(buf, FGObjects.get(), btRd);
}

std::unique_ptr<TAbstractGObject> TGObjEditor::MakeTemplate(TAbstractGObject *Obj, TGObjectList *AParent)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadWrite);
    Obj->WriteToStream(buf);
    buf.seek(0);
    qint64 btRd = 0;
    std::unique_ptr<TAbstractGObject> copy = TAbstractGObject::CreateFromStreeam(buf, AParent, btRd);
    // An icon template drops its data object, which is destroyed because the returned pointer is
    // discarded.
    if (EditorObjectKinds::IsIcon(copy.get()))
        copy->ExtractDataObject();
    // Templates sit at the origin and carry no selection or editing state.
    copy->SetPosition(QPoint(0, 0));
    copy->SetStates(copy->States() - goSelected - goEditing - goEditorMode);
    return copy;
}

TAbstractGObject *TGObjEditor::PutTemplateTo(TAbstractGObject *Template, QPoint Pt, bool DoClearSelection)
{
    if (!Template)
        return nullptr;
    std::unique_ptr<TAbstractGObject> copy = CopyOf(Template);
    TAbstractGObject *raw = copy.get();
    // States are cleared before Add and applied afterwards, so the list sees each state arrive
    // once the object is in it.
    raw->SetStates(TGObjectStates());
    raw->SetPosition(Pt);
    FGObjects->Add(std::move(copy));
    if (!ReadOnly())
        raw->SetStates(raw->States() + goEditorMode);
    if (DoClearSelection)
        ClearSelection();
    raw->SetStates(raw->States() + goSelected + goNeedRepaint);
    ResizeMap();
    setFocus();
    return raw;
}

void TGObjEditor::ChangeTemplate(TAbstractGObject *Template)
{
    if (!Template)
        return;
    // One undo step for the whole exchange; the adds and removals inside it record
    // nothing of their own.
    DoBeforeChanged();
    const bool internal = FInternalChanges;
    FInternalChanges = true;
    // The loop walks backwards. Copies are appended at the end, above i, so the loop never reaches
    // them.
    for (int i = FGObjects->Count() - 1; i >= 0; --i) {
        TAbstractGObject *old = FGObjects->Items(i);
        // Only selected objects of the template's class are exchanged.
        if (!old->States().Contains(goSelected) || old->ClassName() != Template->ClassName())
            continue;
        // The data object moves from the old object to the copy, and its host link is removed
        // first.
        std::unique_ptr<TGObgectAbstractData> data = old->ExtractDataObject();
        if (data)
            EditorObjectKinds::RemoveHostLink(*FHostList, data.get());
        TAbstractGObject *copy = PutTemplateTo(Template, old->Position(), false);
        if (data)
            LinkData(copy, std::move(data));
        copy->SetGroupID(old->GroupID());
        // The copy gains the old object's states, selection included.
        copy->SetStates(copy->States() + old->States());
        const int oldIndex = FGObjects->IndexOf(old);
        FGObjects->Delete(oldIndex);
        // The copy was appended at the end, so after the old object is deleted it moves into the
        // old index and keeps its depth. For example, with the old object at 3 of 10, the copy
        // sits at 10, drops to 9 after the delete, and moves back to 3.
        FGObjects->Move(FGObjects->IndexOf(copy), oldIndex);
    }
    FInternalChanges = internal;
    DoAfterChanged();
    ForgetOrder();
    DoFullRepain();
}
