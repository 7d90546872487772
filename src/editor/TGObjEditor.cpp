/*
 * A map editor widget that owns the object list, the host link list and the map properties.
 * Objects report back through ObjectStatesChanged, ObjectBoundsChanged and ObjectListNotify. These
 * keep the cached data in step (selection count, focused object, objects rect, bounds index,
 * reading orders, host list) and invalidate the areas to redraw, or set IsInitalDrawning while the
 * widget is hidden. SetActiveAction only ever switches back to view mode; LineAdd, AddGObject and
 * ObjectStatesChanged set the other actions directly. The search methods walk reading orders that
 * are cached until a bounds or list change clears them.
 */
#include "editor/TGObjEditor.h"

#include "core/EKorvaneError.h"
#include "editor/EditorObjectKinds.h"
#include "editor/MapStream.h"
#include "editor/TGObjectEditorList.h"
#include "editor/TMapRenderer.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObgectAbstractData.h"
#include "gobjects/TGPictureList.h"

#include <QTimer>
#include <QUuid>

#include <algorithm>

namespace {

// Nearest candidates farther than this (squared) are no candidates.
constexpr qint64 MaxNearestDistance = 30000000;

// Squaring in 64 bits keeps large coordinate differences from overflowing.
qint64 Dist2(QPoint a, QPoint b)
{
    const qint64 dx = a.x() - b.x();
    const qint64 dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

} // namespace

TGObjEditor::TGObjEditor(QWidget *AOwner) : QWidget(AOwner)
{
    EditorObjectKinds::RegisterMapClasses();
    // Each new editor gets a fresh GUID in braces and upper case.
    FProps.FGUID = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    FFullRight = FCanRead = FCanWrite = QStringList{QStringLiteral("~All~")};
    FGObjects = std::make_unique<TGObjectEditorList>(this);
    FHostList = EditorObjectKinds::NewHostList();

    UpdeteTimer = new QTimer(this);
    UpdeteTimer->setInterval(10);
    // The repeating timer stops itself on its first tick, so each start gives at most one
    // RepaintObjects, and none while the widget is hidden.
    connect(UpdeteTimer, &QTimer::timeout, this, [this] {
        UpdeteTimer->stop();
        if (isVisible())
            RepaintObjects();
    });
    FFillTimer = new QTimer(this);
    // A zero-interval single shot runs once control returns to the event loop, painting one slice
    // at a time.
    FFillTimer->setInterval(0);
    FFillTimer->setSingleShot(true);
    connect(FFillTimer, &QTimer::timeout, this, [this] { PaintUnpaintedSlice(); });
    HintTimer = new QTimer(this);
    HintTimer->setInterval(1000);
    HintTimer->setSingleShot(true);
    connect(HintTimer, &QTimer::timeout, this, [this] { HintTimerFired(); });

    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAcceptDrops(true);
    resize(50, 50);
}

TGObjEditor::~TGObjEditor()
{
    // Timers are stopped first so no handler runs during teardown. The pending line and added
    // object are released before the list is detached and destroyed.
    UpdeteTimer->stop();
    HintTimer->stop();
    FActiveLineObject.reset();
    FActiveAddedObject.reset();
    FGObjects->Detach();
    FGObjects.reset();
    EditorObjectKinds::DeleteHostList(FHostList);
}

TGObjectList *TGObjEditor::GObjects() const
{
    return FGObjects.get();
}

TGPictureList &TGObjEditor::UserPictures() const
{
    return TGPictureList::Global();
}

// --- properties ---

void TGObjEditor::SetTitle(const QString &Value)
{
    if (FProps.FTitle == Value)
        return;
    FProps.FTitle = Value;
    FChanged = true;
    RaiseStateChanged();
}

void TGObjEditor::SetDescription(const QString &Value)
{
    if (FProps.FDescription == Value)
        return;
    FProps.FDescription = Value;
    FChanged = true;
    RaiseStateChanged();
}

void TGObjEditor::SetColor(TColor Value)
{
    if (FProps.FColor == Value)
        return;
    FProps.FColor = Value;
    FChanged = true;
    DropCachedBackground();
    RaiseStateChanged();
}

void TGObjEditor::SetBgAlpha(quint8 Value)
{
    if (FProps.FBgAlpha == Value)
        return;
    FProps.FBgAlpha = Value;
    FChanged = true;
    DropCachedBackground();
    RaiseStateChanged();
}

void TGObjEditor::SetBackgroundIdx(int Value)
{
    TGPictureList &pics = UserPictures();
    // An index at or past the picture count, or any negative index, becomes -1. Unlike the other
    // setters, this one marks the map changed even when the value is the same.
    if (Value >= pics.Count())
        Value = -1;
    FBackgroundIdx = Value < 0 ? -1 : Value;
    // The GUID is stored as well as the index, so the properties can name the background by GUID.
    FProps.FBackgroundGUID = FBackgroundIdx < 0 ? QString() : pics.IdxToGUID(FBackgroundIdx);
    FChanged = true;
    DropCachedBackground();
    RaiseStateChanged();
}

void TGObjEditor::AddBackground(const QString &FileName)
{
    SetBackgroundIdx(UserPictures().Add(FileName));
}

void TGObjEditor::SetShowGrid(bool Value)
{
    if (FProps.FShowGrid == Value)
        return;
    FProps.FShowGrid = Value;
    // Grid and display settings repaint but do not mark the map as changed.
    DoFullRepain();
}

void TGObjEditor::SetGridSize(quint8 Value)
{
    if (FProps.FGridSize == Value)
        return;
    FProps.FGridSize = Value;
    DoFullRepain();
}

void TGObjEditor::SetPushSelectedOnTop(bool Value)
{
    if (FProps.FPushSelectedOnTop == Value)
        return;
    FProps.FPushSelectedOnTop = Value;
    DoFullRepain();
}

void TGObjEditor::SetAutoSize(bool Value)
{
    if (FProps.FAutoSize == Value)
        return;
    FProps.FAutoSize = Value;
    ResizeMap();
}

void TGObjEditor::SetReadOnly(bool Value)
{
    if (FProps.FReadOnly == Value)
        return;
    // Pending mouse work and edits are cancelled while the old mode is still set. The flag itself
    // changes only after that.
    if (Value)
        ClearSelection();
    if (FLMouseIsDown || FRMouseIsDown)
        FMouseUpEscape = true;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    CancelEdit();
    CancelAddAction();
    FLMouseIsDown = FRMouseIsDown = FMouseInMove = FPanning = false;
    SetActiveAction(geaView);
    FProps.FReadOnly = Value;
    for (int i = 0; i < FGObjects->Count(); ++i) {
        TAbstractGObject *obj = FGObjects->Items(i);
        // Every object loses goEditorMode in read-only mode and gains it otherwise; minus and plus
        // on states remove and add one flag.
        SetStatesQuiet(obj, Value ? obj->States() - goEditorMode : obj->States() + goEditorMode);
    }
    DoFullRepain();
    RaiseStateChanged();
}

void TGObjEditor::SetDefCursor(TCursor Value)
{
    FDefCursor = Value;
}

void TGObjEditor::SetFindCursor(int Value)
{
    // An out-of-range cursor is stored as -1, which the Find methods treat as starting from the
    // top.
    FFindCursor = (Value >= 0 && Value < FGObjects->Count()) ? Value : -1;
}

void TGObjEditor::SetChanged(bool Value)
{
    if (FChanged == Value)
        return;
    FChanged = Value;
    RaiseStateChanged();
}

// --- events ---

void TGObjEditor::RaiseStateChanged()
{
    if (FOnStateChanged)
        FOnStateChanged(this);
}

void TGObjEditor::RaiseSelectionChange()
{
    if (FOnSelectionChange)
        FOnSelectionChange(this);
}

void TGObjEditor::RaiseFocusedChange()
{
    if (FOnFocusedChange)
        FOnFocusedChange(this);
}

// --- object notifications ---

void TGObjEditor::ObjectStatesChanged(TAbstractGObject *Obj, TGObjectStates OldStates)
{
    // XOR gives the flags that changed. The picture is considered unchanged only when
    // goNeedRepaint alone differs and is now off, which is what a finished draw leaves.
    const TGObjectStates now = Obj->States();
    // Only a drawing that took the repaint mark off leaves the picture as it was.
    if (TGObjectStates::FromBits(OldStates.Bits() ^ now.Bits()) != TGObjectStates{goNeedRepaint} ||
        now.Contains(goNeedRepaint))
        PictureChanged();
    const bool was = OldStates.Contains(goSelected);
    const bool is = now.Contains(goSelected);
    if (was && !is) {
        --FSelectedCount;
        RaiseSelectionChange();
        // The count is clamped at zero in case it has drifted. Focus change is raised only for
        // ungrouped objects or in read-only mode, so spreading a selection over a group does not
        // raise it once per member.
        if (FSelectedCount <= 0) {
            FSelectedCount = 0;
            const bool raise = Obj->GroupID() == 0 || ReadOnly();
            FFocusedObject = nullptr;
            if (raise)
                RaiseFocusedChange();
        }
    } else if (!was && is) {
        ++FSelectedCount;
        RaiseSelectionChange();
        FFocusedObject = Obj;
        if (Obj->GroupID() == 0 || ReadOnly())
            RaiseFocusedChange();
    }
    if (!isVisible()) {
        IsInitalDrawning = true;
    } else if (now.Contains(goNeedRepaint) && !FRepainting) {
        const TRect b = Obj->GetBoundsRect();
        FBoundsIndex.Update(Obj, b);
        InvalidateRect(b);
    }
    // An object that enters goEditing becomes the edited object and switches the action directly,
    // since SetActiveAction accepts only geaView.
    if (now.Contains(goEditing) && !OldStates.Contains(goEditing)) {
        FEditedObject = Obj;
        FActiveAction = geaEditObjects;
    }
}

void TGObjEditor::ObjectBoundsChanged(TAbstractGObject *Obj, const TRect &OldBounds)
{
    const TRect now = Obj->GetBoundsRect();
    PictureChanged();
    ClearReadingOrders();
    if (FObjectsRectValid) {
        // Growing is cheap to follow; a shrink at the edge needs a recount.
        const bool inside = OldBounds.Left > FObjectsRect.Left && OldBounds.Top > FObjectsRect.Top &&
                            OldBounds.Right < FObjectsRect.Right && OldBounds.Bottom < FObjectsRect.Bottom;
        if (inside)
            FObjectsRect = TRect(std::min(FObjectsRect.Left, now.Left), std::min(FObjectsRect.Top, now.Top),
                                 std::max(FObjectsRect.Right, now.Right), std::max(FObjectsRect.Bottom, now.Bottom));
        else
            FObjectsRectValid = false;
    }
    // An object the index does not know makes the whole index invalid instead.
    if (FBoundsIndex.Valid() && !FBoundsIndex.Update(Obj, now))
        FBoundsIndex.Invalidate();
    if (!isVisible()) {
        IsInitalDrawning = true;
        return;
    }
    ResizeMap();
    InvalidateRect(OldBounds);
    InvalidateRect(now);
}

void TGObjEditor::ObjectListNotify(TAbstractGObject *Obj, bool Added)
{
    PictureChanged();
    ++FObjectsRevision;
    // A list change shifts indices, so the bounds index is dropped rather than updated.
    FBoundsIndex.Invalidate();
    FObjectsRectValid = false;
    ClearReadingOrders();
    TGObgectAbstractData *data = Obj->DataObject();
    const bool hostBound = EditorObjectKinds::IsHostLink(data);
    if (Added) {
        // Host links are added only while the widget is visible, but removed in any case.
        // RebuildHostList covers objects added while hidden.
        if (isVisible() && hostBound) {
            DoBeforeChanged();
            EditorObjectKinds::AddHostLink(*FHostList, data);
            DoAfterChanged();
        }
    } else {
        // Every cached pointer to the removed object is cleared so none points to it afterwards.
        for (TAbstractGObject **p : {&FFocusedObject, &FHotObject, &FHintObject, &FActiveLinkObject,
                                     &FLastHintedObgect, &FEditedObject, &FMouseDownObject, &FActiveLine})
            if (*p == Obj)
                *p = nullptr;
        if (hostBound) {
            DoBeforeChanged();
            EditorObjectKinds::RemoveHostLink(*FHostList, data);
            DoAfterChanged();
        }
    }
    if (isVisible())
        InvalidateRect(Obj->GetBoundsRect());
    else
        IsInitalDrawning = true;
}

void TGObjEditor::RebuildHostList()
{
    EditorObjectKinds::ClearHostList(*FHostList);
    for (int i = 0; i < FGObjects->Count(); ++i) {
        TGObgectAbstractData *data = FGObjects->Items(i)->DataObject();
        if (EditorObjectKinds::IsHostLink(data))
            EditorObjectKinds::AddHostLink(*FHostList, data);
    }
}

void TGObjEditor::LinkData(TAbstractGObject *AObject, std::unique_ptr<TGObgectAbstractData> Data)
{
    // Objects not in the list are ignored. The old data's host link is removed before
    // SetDataObject replaces that data.
    if (!AObject || FGObjects->IndexOf(AObject) < 0)
        return;
    if (TGObgectAbstractData *old = AObject->DataObject())
        EditorObjectKinds::RemoveHostLink(*FHostList, old);
    TGObgectAbstractData *now = Data.get();
    AObject->SetDataObject(std::move(Data));
    if (isVisible() && EditorObjectKinds::IsHostLink(now))
        EditorObjectKinds::AddHostLink(*FHostList, now);
}

// The focused object ends up as the last selected one in list order.
void TGObjEditor::RecountSelection()
{
    FSelectedCount = 0;
    FFocusedObject = nullptr;
    for (int i = 0; i < FGObjects->Count(); ++i)
        if (FGObjects->Items(i)->States().Contains(goSelected)) {
            ++FSelectedCount;
            FFocusedObject = FGObjects->Items(i);
        }
}

void TGObjEditor::RecomputeMaxGroupID()
{
    FMaxGroupID = 0;
    for (int i = 0; i < FGObjects->Count(); ++i)
        FMaxGroupID = std::max(FMaxGroupID, FGObjects->Items(i)->GroupID());
}

void TGObjEditor::SetStatesQuiet(TAbstractGObject *Obj, TGObjectStates States)
{
    Obj->SetStates(States);
}

std::vector<TAbstractGObject *> TGObjEditor::SelectedObjects() const
{
    std::vector<TAbstractGObject *> out;
    for (int i = 0; i < FGObjects->Count(); ++i)
        if (FGObjects->Items(i)->States().Contains(goSelected))
            out.push_back(FGObjects->Items(i));
    return out;
}

// --- selection ---

void TGObjEditor::ClearSelection()
{
    for (TAbstractGObject *obj : SelectedObjects())
        obj->SetStates(obj->States() - goSelected + goNeedRepaint);
}

void TGObjEditor::SelectGroupOf(TAbstractGObject *Obj)
{
    // Group spreading is skipped in read-only mode and for ungrouped objects (group ID 0).
    if (ReadOnly() || Obj->GroupID() == 0)
        return;
    for (int i = 0; i < FGObjects->Count(); ++i) {
        TAbstractGObject *o = FGObjects->Items(i);
        if (o != Obj && o->GroupID() == Obj->GroupID() && !o->States().Contains(goSelected))
            o->SetStates(o->States() + goSelected + goNeedRepaint);
    }
}

void TGObjEditor::SelectObject(TAbstractGObject *Obj, bool Exclusive)
{
    if (!Obj)
        return;
    if (Exclusive)
        ClearSelection();
    Obj->SetStates(Obj->States() + goSelected + goNeedRepaint);
    SelectGroupOf(Obj);
}

void TGObjEditor::ToggleSelection(TAbstractGObject *Obj)
{
    const bool select = !Obj->States().Contains(goSelected);
    auto apply = [select](TAbstractGObject *o) {
        o->SetStates(select ? o->States() + goSelected + goNeedRepaint : o->States() - goSelected + goNeedRepaint);
    };
    apply(Obj);
    // The clicked object takes the new state first; its group members then take the same state
    // whether or not they had it.
    if (ReadOnly() || Obj->GroupID() == 0)
        return;
    for (int i = 0; i < FGObjects->Count(); ++i) {
        TAbstractGObject *o = FGObjects->Items(i);
        if (o != Obj && o->GroupID() == Obj->GroupID())
            apply(o);
    }
}

QPoint TGObjEditor::SelectionTopLeft()
{
    return SelectionRect().TopLeft();
}

TRect TGObjEditor::SelectionRect()
{
    // With nothing selected this returns a default-constructed TRect.
    TRect r;
    bool any = false;
    for (TAbstractGObject *obj : SelectedObjects()) {
        const TRect b = obj->GetBoundsRect();
        r = any ? TRect(std::min(r.Left, b.Left), std::min(r.Top, b.Top), std::max(r.Right, b.Right),
                        std::max(r.Bottom, b.Bottom))
                : b;
        any = true;
    }
    return r;
}

TRect TGObjEditor::ObjectsRect()
{
    if (!FObjectsRectValid) {
        FObjectsRect = TMapRenderer::ObjectsRect(*FGObjects);
        FObjectsRectValid = true;
    }
    return FObjectsRect;
}

TAbstractGObject *TGObjEditor::ObjectFromPoint(QPoint Pt, bool IgnoreReadOnly)
{
    // In read-only mode only objects with a data object can be hit, unless IgnoreReadOnly is set.
    const bool filtered = ReadOnly() && !IgnoreReadOnly;
    auto candidate = [&](TAbstractGObject *obj) { return (!filtered || obj->DataObject()) && obj->PtInObject(Pt); };
    // Selected objects are searched first, from the highest index down, when not filtered or when
    // selected objects are drawn on top.
    if (!filtered || PushSelectedOnTop()) {
        for (int i = FGObjects->Count() - 1; i >= 0; --i) {
            TAbstractGObject *obj = FGObjects->Items(i);
            if (obj->States().Contains(goSelected) && candidate(obj))
                return obj;
        }
    }
    for (int i = FGObjects->Count() - 1; i >= 0; --i)
        if (candidate(FGObjects->Items(i)))
            return FGObjects->Items(i);
    return nullptr;
}

// --- actions ---

void TGObjEditor::SetActiveAction(TGEditorAction Value)
{
    if (Value == FActiveAction)
        return;
    // Switching to anything but view mode this way throws, and asking for the current action does
    // nothing.
    if (Value != geaView)
        throw EKorvaneError(QStringLiteral("Невозможно сменить текущую операцию"));
    const TGEditorAction old = FActiveAction;
    // View mode is set before the old action's state is undone.
    FActiveAction = geaView;
    switch (old) {
    case geaEditObjects:
        for (int i = 0; i < FGObjects->Count(); ++i) {
            TAbstractGObject *obj = FGObjects->Items(i);
            if (obj->States().Contains(goEditing))
                obj->SetStates(obj->States() - goEditing + goNeedRepaint);
        }
        FEditedObject = nullptr;
        break;
    case geaLineAdd:
        DiscardLine();
        break;
    case geaSimpleObjectAdd:
        FActiveAddedObject.reset();
        break;
    default:
        break;
    }
    FUpdateBg = QImage();
    DoFullRepain();
    RaiseStateChanged();
}

void TGObjEditor::DiscardLine()
{
    // A line with fewer than two points is removed from the list; a line with two or more stays.
    if (FActiveLine && FGObjects->IndexOf(FActiveLine) >= 0 && EditorObjectKinds::LinePointCount(FActiveLine) < 2)
        FGObjects->Remove(FActiveLine);
    FActiveLine = nullptr;
    FActiveLineObject.reset();
}

void TGObjEditor::CancelEdit()
{
    bool any = false;
    for (int i = 0; i < FGObjects->Count(); ++i) {
        TAbstractGObject *obj = FGObjects->Items(i);
        if (obj->States().Contains(goEditing)) {
            obj->CancelEdit();
            obj->Invalidate();
            any = true;
        }
    }
    // SetActiveAction repaints the whole map itself, so a direct full repaint is needed only
    // outside edit mode.
    if (FActiveAction == geaEditObjects)
        SetActiveAction(geaView);
    else if (any)
        DoFullRepain();
}

void TGObjEditor::CancelAddAction()
{
    if (FActiveAction == geaLineAdd || FActiveAction == geaSimpleObjectAdd)
        SetActiveAction(geaView);
}

void TGObjEditor::LineAdd(const QString &LineClass)
{
    // A second call while a line is being added is ignored. When NewLine returns null the editor
    // is left in view mode after the cancels.
    if (FActiveAction == geaLineAdd)
        return;
    CancelAddAction();
    CancelEdit();
    std::unique_ptr<TAbstractGObject> line = EditorObjectKinds::NewLine(LineClass, FGObjects.get());
    if (!line)
        return;
    if (FActiveAction != geaView)
        SetActiveAction(geaView);
    // FActiveLineObject owns the new line and FActiveLine points to it. DiscardLine checks list
    // membership before removing it.
    FActiveLine = line.get();
    FActiveLineObject = std::move(line);
    ClearSelection();
    FActiveAction = geaLineAdd;
    RaiseStateChanged();
}

void TGObjEditor::AddGObject(std::unique_ptr<TAbstractGObject> AGObject)
{
    if (!AGObject)
        return;
    CancelAddAction();
    CancelEdit();
    if (FActiveAction != geaView)
        SetActiveAction(geaView);
    FActiveAddedObject = std::move(AGObject);
    ClearSelection();
    FActiveAction = geaSimpleObjectAdd;
    RaiseStateChanged();
}

void TGObjEditor::MoveSelected(int dX, int dY)
{
    // The change hook runs once before any object moves. The reading orders depend on positions,
    // so they are cleared.
    DoBeforeChanged();
    ClearReadingOrders();
    for (TAbstractGObject *obj : SelectedObjects())
        obj->SetPosition(obj->Position() + QPoint(dX, dY));
}

// --- reading orders and search ---

void TGObjEditor::ClearReadingOrders()
{
    FLineOrderValid = false;
    FLineOrderHorizontalValid = false;
}

const std::vector<TAbstractGObject *> &TGObjEditor::LineOrderObjects()
{
    if (!FLineOrderValid) {
        std::vector<std::pair<qint64, TAbstractGObject *>> keyed;
        for (int i = 0; i < FGObjects->Count(); ++i) {
            const QPoint p = FGObjects->Items(i)->Position();
            // The key is (y+2)² + (x+2), so rows come first. For example, (0,0) gives 6, (0,1)
            // gives 11 and (10,0) gives 16, so a large x can sort after the next row. stable_sort
            // keeps list order for equal keys.
            keyed.emplace_back(qint64(p.y() + 2) * (p.y() + 2) + (p.x() + 2), FGObjects->Items(i));
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](auto &a, auto &b) { return a.first < b.first; });
        FLineOrderObjectsCash.clear();
        for (auto &k : keyed)
            FLineOrderObjectsCash.push_back(k.second);
        FLineOrderValid = true;
    }
    return FLineOrderObjectsCash;
}

const std::vector<TAbstractGObject *> &TGObjEditor::LineOrderObjectsHorizontal()
{
    if (!FLineOrderHorizontalValid) {
        std::vector<std::pair<qint64, TAbstractGObject *>> keyed;
        for (int i = 0; i < FGObjects->Count(); ++i) {
            const QPoint p = FGObjects->Items(i)->Position();
            // The same scheme with x first and an offset of 3000.
            keyed.emplace_back(qint64(p.x() + 3000) * (p.x() + 3000) + (p.y() + 3000), FGObjects->Items(i));
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](auto &a, auto &b) { return a.first < b.first; });
        FLineOrderObjectsCashHorizontal.clear();
        for (auto &k : keyed)
            FLineOrderObjectsCashHorizontal.push_back(k.second);
        FLineOrderHorizontalValid = true;
    }
    return FLineOrderObjectsCashHorizontal;
}

int TGObjEditor::FindString(const QString &str)
{
    const auto &order = LineOrderObjects();
    // The search starts at the cursor itself, so repeated calls return the same reading-order
    // index until the cursor moves. The result is a reading-order index, not a list index.
    if (FFindCursor < 0 || FFindCursor >= int(order.size()))
        FFindCursor = 0;
    for (int i = FFindCursor; i < int(order.size()); ++i) {
        for (const QString &t : EditorObjectKinds::HostSearchTexts(order[size_t(i)]->DataObject()))
            if (t.contains(str, Qt::CaseInsensitive)) {
                FFindCursor = i;
                return i;
            }
    }
    return -1;
}

int TGObjEditor::FindStrings(const QStringList &strs)
{
    const auto &order = LineOrderObjects();
    if (FFindCursor < 0 || FFindCursor >= int(order.size()))
        FFindCursor = 0;
    for (int i = FFindCursor; i < int(order.size()); ++i) {
        for (const QString &t : EditorObjectKinds::HostSearchTexts(order[size_t(i)]->DataObject()))
            if (strs.contains(t, Qt::CaseInsensitive)) {
                FFindCursor = i;
                return i;
            }
    }
    return -1;
}

int TGObjEditor::FindAdres(const QString &str)
{
    // Searches in list order with no cursor and returns a list index.
    for (int i = 0; i < FGObjects->Count(); ++i)
        for (const QString &t : EditorObjectKinds::HostSearchTexts(FGObjects->Items(i)->DataObject()))
            if (t.contains(str, Qt::CaseInsensitive))
                return i;
    return -1;
}

TAbstractGObject *TGObjEditor::FindNearest(TAbstractGObject *AObject, TDirection Direction, bool WDataOnly)
{
    // Without a start object, the first object in horizontal order is returned, or the first with
    // a data object when WDataOnly is set.
    if (!AObject) {
        for (TAbstractGObject *obj : LineOrderObjectsHorizontal())
            if (!WDataOnly || obj->DataObject())
                return obj;
        return nullptr;
    }
    const QPoint p = AObject->Position();
    const TRect b = AObject->GetBoundsRect();
    TAbstractGObject *best = nullptr;
    qint64 bestDist = MaxNearestDistance;
    for (int i = 0; i < FGObjects->Count(); ++i) {
        TAbstractGObject *c = FGObjects->Items(i);
        if (WDataOnly && (c == AObject || !c->DataObject()))
            continue;
        const QPoint cp = c->Position();
        // Distance is measured to the candidate's near edge. For example, from (0,0) going up to a
        // candidate at (30,-100) with bottom -80 gives 900+6400 = 7300. Candidates at
        // MaxNearestDistance or beyond are never chosen.
        qint64 d = -1;
        switch (Direction) {
        case dirTop:
            if (cp.y() < p.y())
                d = Dist2(p, QPoint(cp.x(), c->GetBoundsRect().Bottom));
            break;
        case dirLeft:
            if (cp.x() <= p.x())
                d = Dist2(p, QPoint(c->GetBoundsRect().Right, cp.y()));
            break;
        case dirBotom:
            if (cp.y() > p.y())
                d = Dist2(QPoint(p.x(), b.Bottom), cp);
            break;
        case dirRight:
            if (cp.x() > p.x())
                d = Dist2(QPoint(b.Right, p.y()), cp);
            break;
        }
        if (d >= 0 && d < bestDist) {
            bestDist = d;
            best = c;
        }
    }
    return best;
}

const QStringList &TGObjEditor::GetPicGUIDs()
{
    // Recomputed on every call; the returned reference stays valid until the next call.
    FPicGUIDs = MapStream::PictureGUIDs(*FGObjects, FProps);
    return FPicGUIDs;
}
