// Mouse, keyboard, wheel, focus, hint and drop handling of the map editor.
#include "editor/TGObjEditor.h"

#include "editor/EditorObjectKinds.h"
#include "editor/TGObjectEditorList.h"
#include "editor/TIPObjHint.h"
#include "gobjects/TAbstractGObject.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>

namespace {

// Turns Qt modifiers and held buttons into TShiftState bits.
TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (mods & Qt::ShiftModifier)
        s |= ssShift;
    if (mods & Qt::AltModifier)
        s |= ssAlt;
    if (mods & Qt::ControlModifier)
        s |= ssCtrl;
    if (buttons & Qt::LeftButton)
        s |= ssLeft;
    if (buttons & Qt::RightButton)
        s |= ssRight;
    if (buttons & Qt::MiddleButton)
        s |= ssMiddle;
    return s;
}

// Any button other than right and middle counts as left.
TMouseButton ButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

// The keyboard part of TShiftState, with no button bits.
constexpr TShiftState ModifierKeys = ssShift | ssAlt | ssCtrl;

// Cursor codes not listed fall back to the arrow. crDrag is handled in UpdateCursor.
Qt::CursorShape ShapeOf(TCursor c)
{
    switch (c) {
    case crCross:
        return Qt::CrossCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// The drag cursor of the platform kit (placing an object).
constexpr TCursor crDrag = -12;

// Platforms without a pointer grab (offscreen) only complain about it.
bool CanGrab()
{
    // The platform is checked once and the answer kept for every later call.
    static const bool can = QGuiApplication::platformName() != QLatin1String("offscreen");
    return can;
}

} // namespace

// Rounds to the nearest multiple of g, with halves rounding up. For example, with g 10, 14 gives
// 10 and 15 gives 20. A g of zero or less leaves v unchanged.
int TGObjEditor::SnapToGrid(int v, int g)
{
    if (g <= 0)
        return v;
    const int m = v % g;
    if (m < g / 2)
        return v - m;
    return v + g - m;
}

QPoint TGObjEditor::ToMap(QPoint p) const
{
    if (FZoom == 1.0)
        return p;
    // Divides widget coordinates by the zoom and rounds. For example, (101,50) at zoom 2 gives
    // (51,25).
    return QPoint(qRound(p.x() / FZoom), qRound(p.y() / FZoom));
}

// Adjusts a drag offset so the dragged rectangle's top-left lands on the grid. For example, with
// grid 10, start (23,40) and offset (5,0), the top-left (28,40) snaps to (30,40), giving offset
// (7,0).
QPoint TGObjEditor::SnappedDragOffset(QPoint Offset)
{
    if (!FProps.FShowGrid || FProps.FGridSize == 0)
        return Offset;
    const QPoint tl = FDragStartRect.TopLeft() + Offset;
    const QPoint snapped(SnapToGrid(tl.x(), FProps.FGridSize), SnapToGrid(tl.y(), FProps.FGridSize));
    return Offset + (snapped - tl);
}

void TGObjEditor::mousePressEvent(QMouseEvent *event)
{
    // The widget events only convert their arguments. MouseDownAt, MouseMoveAt and MouseUpAt do
    // the work and turn widget points into map points themselves.
    MouseDownAt(ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()), event->position().toPoint(),
                event->globalPosition().toPoint());
}

void TGObjEditor::mouseMoveEvent(QMouseEvent *event)
{
    MouseMoveAt(ShiftOf(event->modifiers(), event->buttons()), event->position().toPoint(),
                event->globalPosition().toPoint());
}

void TGObjEditor::mouseReleaseEvent(QMouseEvent *event)
{
    MouseUpAt(ButtonOf(event->button()), ShiftOf(event->modifiers(), event->buttons()), event->position().toPoint());
}

// Every press clears the state of the previous gesture before one of three branches runs: adding a
// line point, placing an object, or a plain click.
void TGObjEditor::MouseDownAt(TMouseButton Button, TShiftState Shift, QPoint ControlPt, QPoint ScreenPt)
{
    TIPObjHint::HideGlobal();
    const QPoint pt = ToMap(ControlPt);
    setFocus(Qt::MouseFocusReason);
    FMouseUpEscape = false;
    FActiveLinkObject = nullptr;
    FMouseDownObject = nullptr;
    FMouseInMove = false;
    FPanning = false;
    FMouseDownPos = pt;
    FMouseDownPosScreen = ScreenPt;
    FCursorPos = pt;
    if (Button == mbLeft)
        FLMouseIsDown = true;
    if (Button == mbRight)
        FRMouseIsDown = true;

    // The first click of a new line moves the pending line object into the list. Each click adds a
    // point, and from the second point on, the map is redrawn with a fresh backdrop.
    if (FActiveAction == geaLineAdd && Button == mbLeft) {
        DoBeforeChanged();
        TAbstractGObject *line = FActiveLine;
        if (line && FActiveLineObject) {
            if (!ReadOnly())
                line->SetStates(line->States() + goEditorMode);
            FGObjects->Add(std::move(FActiveLineObject));
        }
        ClearSelection();
        if (line) {
            EditorObjectKinds::AddLinePoint(line, pt);
            FLastLinePoint = pt;
            FLineHasPoint = true;
            line->SetStates(line->States() + goSelected + goNeedRepaint);
            if (EditorObjectKinds::LinePointCount(line) > 1) {
                FUpdateBg = QImage();
                IsInitalDrawning = true;
                RepaintObjects();
            }
        }
        return;
    }
    // Places the pending object at the click point as the selected object and returns to the view
    // action. The change is opened and closed within this press.
    if (FActiveAction == geaSimpleObjectAdd && Button == mbLeft) {
        if (FActiveAddedObject) {
            DoBeforeChanged();
            std::unique_ptr<TAbstractGObject> obj = std::move(FActiveAddedObject);
            TAbstractGObject *raw = obj.get();
            raw->SetParent(FGObjects.get());
            raw->SetPosition(pt);
            TGObjectStates st = raw->States() + goSelected + goNeedRepaint;
            if (!ReadOnly())
                st += goEditorMode;
            FGObjects->Add(std::move(obj));
            raw->SetStates(st);
            DoAfterChanged();
        }
        SetActiveAction(geaView);
        DoFullRepain();
        return;
    }
    // buttonsOnly holds the Shift, Alt and Ctrl bits. A plain click has none of them and no other
    // button held.
    const TShiftState buttonsOnly = Shift & ~(ssLeft | ssRight | ssMiddle);
    const bool plainLeft = Button == mbLeft && buttonsOnly == 0 && (Shift & (ssRight | ssMiddle)) == 0;
    const bool plainRight = Button == mbRight && buttonsOnly == 0 && (Shift & (ssLeft | ssMiddle)) == 0;
    if (plainLeft || plainRight) {
        if (Button == mbRight) {
            // A plain right press first cancels any adding or editing in progress.
            CancelAddAction();
            CancelEdit();
        }
        FLastDrawedPos = pt;
        TAbstractGObject *obj = nullptr;
        // In read-only mode, a pressed object with a link is remembered for the release. The
        // object itself is kept only when its data object passes IsHostLink.
        if (ReadOnly() && Button == mbLeft) {
            obj = ObjectFromPoint(pt, true);
            if (obj && !obj->Link().isEmpty())
                FActiveLinkObject = obj;
            if (obj && !EditorObjectKinds::IsHostLink(obj->DataObject()))
                obj = nullptr;
        } else {
            obj = ObjectFromPoint(pt);
        }
        FMouseDownObject = obj;
        if (obj) {
            if (!obj->States().Contains(goSelected))
                ClearSelection();
            obj->SetStates(obj->States() + goSelected + goNeedRepaint);
            if (!ReadOnly()) {
                SelectGroupOf(obj);
                RaiseFocusedChange();
            }
            // MouseDown is passed on only in read-only mode or to an ungrouped object, with the
            // point snapped when the grid is shown.
            if (ReadOnly() || obj->GroupID() == 0) {
                const QPoint snapped = FProps.FShowGrid
                                           ? QPoint(SnapToGrid(pt.x(), FProps.FGridSize), SnapToGrid(pt.y(), FProps.FGridSize))
                                           : pt;
                obj->MouseDown(Button, Shift, snapped.x(), snapped.y());
            }
            // If the object entered editing during MouseDown, the change is opened and the
            // selection is reduced to that object.
            if (obj->States().Contains(goEditing)) {
                DoBeforeChanged();
                ClearSelection();
                obj->SetStates(obj->States() + goSelected + goEditing + goNeedRepaint);
            }
        } else {
            ClearSelection();
        }
    } else if (FActiveAction == geaLineAdd || FActiveAction == geaSimpleObjectAdd) {
        SetActiveAction(geaView);
    }
    // The right button moves the hot point. Leaving a non-view action sets AbortMouseUpAction, so
    // the release does not call FOnMouseUp.
    if (Button == mbRight) {
        FHotPoint = pt;
        if (FActiveAction != geaView) {
            SetActiveAction(geaView);
            AbortMouseUpAction = true;
        }
        update();
    }
}

void TGObjEditor::MouseMoveAt(TShiftState Shift, QPoint ControlPt, QPoint ScreenPt)
{
    const QPoint pt = ToMap(ControlPt);
    FCursorPos = pt;
    UpdateHotObject(pt, Shift);

    // A left drag starts once the pointer is more than 3 map pixels from FLastDrawedPos, the press
    // point.
    if (FLMouseIsDown && (Shift & ssLeft)) {
        const bool far = std::abs(pt.x() - FLastDrawedPos.x()) > 3 || std::abs(pt.y() - FLastDrawedPos.y()) > 3;
        // Over an editable object the drag moves or edits it. On empty map with no modifiers, and
        // not over a read-only link, a rubber band starts once the pointer is more than 5 pixels
        // from the press.
        if (!FMouseInMove && far && (FActiveAction == geaView || FActiveAction == geaSimpleObjectAdd)) {
            if (FMouseDownObject && !ReadOnly()) {
                if (CanGrab())
                    grabMouse();
                FMouseInMove = true;
                if (FMouseDownObject->States().Contains(goEditing)) {
                    FActiveAction = geaEditObjects;
                    FEditedObject = FMouseDownObject;
                } else {
                    if (!FMouseDownObject->States().Contains(goSelected))
                        SelectObject(FMouseDownObject, true);
                    FActiveAction = geaMoveObjects;
                    // The dragged objects are fixed at drag start as every object selected then.
                    FDragObjects.clear();
                    for (int i = 0; i < FGObjects->Count(); ++i)
                        if (FGObjects->Items(i)->States().Contains(goSelected))
                            FDragObjects.push_back(FGObjects->Items(i));
                    FDragStartRect = SelectionRect();
                    FLastDrawedRect = FDragStartRect;
                }
                // A null backdrop makes the first repaint of the new action build its own.
                FUpdateBg = QImage();
                RaiseStateChanged();
            } else if (!FMouseDownObject && !(ReadOnly() && FActiveLinkObject) && (Shift & ModifierKeys) == 0 &&
                       (std::abs(pt.x() - FMouseDownPos.x()) > 5 || std::abs(pt.y() - FMouseDownPos.y()) > 5)) {
                if (CanGrab())
                    grabMouse();
                FMouseInMove = true;
                FActiveAction = geaRectSelect;
                FUpdateBg = QImage();
                FLastDrawedRect = TRect();
                RaiseStateChanged();
            }
        }
        if (FMouseInMove) {
            FLastDrawedPos = pt;
            if (FActiveAction == geaEditObjects && FEditedObject) {
                const QPoint snapped = FProps.FShowGrid
                                           ? QPoint(SnapToGrid(pt.x(), FProps.FGridSize), SnapToGrid(pt.y(), FProps.FGridSize))
                                           : pt;
                // The edited object gets the grid-snapped point, as MouseDown did.
                FEditedObject->MouseMove(Shift, snapped.x(), snapped.y());
            }
            RepaintObjects();
        }
    } else if (FRMouseIsDown && (Shift & ssRight) && ScrollBox()) {
        QScrollArea *box = ScrollBox();
        const QPoint d = FMouseDownPosScreen - ScreenPt;
        // Right-button panning starts after 30 screen pixels. Scroll values follow the total
        // distance from the press, e.g. moving the mouse 40 pixels left scrolls 40 pixels right.
        if (!FPanning && (std::abs(d.x()) > 30 || std::abs(d.y()) > 30)) {
            FPanning = true;
            FMouseInMove = true;
            if (CanGrab())
                grabMouse(QCursor(Qt::ClosedHandCursor));
            FSaveHorizontalScrollPos = box->horizontalScrollBar()->value();
            FSaveVerticalScrollPos = box->verticalScrollBar()->value();
        }
        if (FPanning) {
            box->horizontalScrollBar()->setValue(FSaveHorizontalScrollPos + d.x());
            box->verticalScrollBar()->setValue(FSaveVerticalScrollPos + d.y());
        }
    } else if ((Shift & (ssLeft | ssRight | ssMiddle)) == 0) {
        // With no button held, only the first object under the point, in list order, gets
        // MouseMove.
        for (int i = 0; i < FGObjects->Count(); ++i)
            if (FGObjects->Items(i)->PtInObject(pt)) {
                FGObjects->Items(i)->MouseMove(Shift, pt.x(), pt.y());
                break;
            }
        if (FActiveAction == geaLineAdd)
            RepaintObjects();
    }
    UpdateCursor(pt, Shift);
}

void TGObjEditor::MouseUpAt(TMouseButton Button, TShiftState Shift, QPoint ControlPt)
{
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    // A release after EscapeAction during a press is swallowed and only clears the button state.
    if (FMouseUpEscape) {
        FMouseUpEscape = false;
        FLMouseIsDown = FRMouseIsDown = FMouseInMove = FPanning = false;
        return;
    }
    const QPoint pt = ToMap(ControlPt);
    if (!AbortMouseUpAction && FOnMouseUp)
        FOnMouseUp(this, Button, Shift, ControlPt.x(), ControlPt.y());
    AbortMouseUpAction = false;
    const bool wasDrag = FMouseInMove;
    FLMouseIsDown = FRMouseIsDown = FMouseInMove = FPanning = false;
    switch (FActiveAction) {
    case geaMoveObjects: {
        // The drop offset is snapped the same way as the drag frames, and a zero offset moves
        // nothing.
        const QPoint d = SnappedDragOffset(FLastDrawedPos - FMouseDownPos);
        FActiveAction = geaView;
        FUpdateBg = QImage();
        FDragObjects.clear();
        if (!d.isNull())
            MoveSelected(d.x(), d.y());
        DoFullRepain();
        DoAfterChanged();
        RaiseStateChanged();
        break;
    }
    case geaLineAdd:
    case geaSimpleObjectAdd:
        // Closes the change that MouseDownAt opened.
        DoAfterChanged();
        break;
    default: {
        if (FActiveAction == geaEditObjects) {
            if (FEditedObject)
                FEditedObject->MouseUp(Button, Shift, pt.x(), pt.y());
            DoAfterChanged();
        }
        TAbstractGObject *under = FMouseDownObject;
        const TShiftState mods = Shift & ModifierKeys;
        // Ctrl+click toggles the object under the press point, but only if the pointer is still
        // over it.
        if (mods == ssCtrl) {
            TAbstractGObject *obj = ObjectFromPoint(FMouseDownPos);
            if (obj && obj == FHotObject)
                ToggleSelection(obj);
        } else if (Button != mbRight && FActiveAction == geaView && !wasDrag && under && under == FHotObject) {
            SelectObject(under, true);
        }
        if (ReadOnly() && Button == mbLeft && FActiveLinkObject) {
            TAbstractGObject *now = ObjectFromPoint(pt, true);
            // A read-only link opens only when the button is released over the same link object
            // that was pressed.
            if (now == FActiveLinkObject && FOnFileExec)
                FOnFileExec(this, FActiveLinkObject->Link());
        }
        FActiveLinkObject = nullptr;
        if (FActiveAction != geaView)
            SetActiveAction(geaView);
        break;
    }
    }
    FMouseDownObject = nullptr;
}

void TGObjEditor::UpdateHotObject(QPoint Pt, TShiftState)
{
    // Two objects are tracked: the hot one, for enter and leave events and the cursor, and the one
    // looked up with true, for hints.
    TAbstractGObject *hot = ObjectFromPoint(Pt);
    TAbstractGObject *hint = ObjectFromPoint(Pt, true);
    if (hot != FHotObject) {
        if (FHotObject)
            FHotObject->MouseLeave();
        FHotObject = hot;
        if (FHotObject)
            FHotObject->MouseEnter();
    }
    if (hint != FHintObject) {
        FHintObject = hint;
        HintTimer->stop();
        FLastHintedObgect = nullptr;
        // The hint delay starts only for an object with hint text, and not while a hint is already
        // shown.
        if (FHintObject && !FHintObject->Hint().isEmpty() && !TIPObjHint::GlobalVisible())
            HintTimer->start();
    }
}

void TGObjEditor::UpdateCursor(QPoint Pt, TShiftState Shift)
{
    if (FPanning)
        return;
    // Cursor priority runs: line adding, then placing, then a read-only link with no modifiers,
    // then the hot object's cursor if it is not zero, then the default cursor.
    TCursor c = FDefCursor;
    if (FActiveAction == geaLineAdd)
        c = crCross;
    else if (FActiveAction == geaSimpleObjectAdd)
        c = crDrag;
    else if (ReadOnly() && FHintObject && !FHintObject->Link().isEmpty() && (Shift & ModifierKeys) == 0)
        c = crHandPoint;
    else if (FHotObject) {
        const TCursor oc = FHotObject->GetCursor(Shift, Pt.x(), Pt.y());
        if (oc != 0)
            c = oc;
    }
    if (c == crDrag)
        setCursor(Qt::DragCopyCursor);
    else
        setCursor(ShapeOf(c));
}

void TGObjEditor::HintTimerFired()
{
    // The same object is not hinted twice in a row, and there is no hint during a pointer grab or
    // when another widget is under the pointer.
    if (!FHintObject || FHintObject == FLastHintedObgect || QWidget::mouseGrabber())
        return;
    if (QApplication::widgetAt(QCursor::pos()) != this)
        return;
    ActivateHint(FHintObject, true);
}

void TGObjEditor::ActivateHint(TAbstractGObject *AObject, bool FromCursorPoint)
{
    if (!AObject || AObject->Hint().isEmpty())
        return;
    FLastHintedObgect = AObject;
    QPoint at = QCursor::pos();
    // Without the cursor, the hint appears at the object's bottom-right corner, scaled and mapped
    // to the screen.
    if (!FromCursorPoint) {
        const TRect b = AObject->GetBoundsRect();
        at = mapToGlobal(QPoint(qRound(b.Right * FZoom), qRound(b.Bottom * FZoom)));
    }
    TIPObjHint::Global().ShowHint(AObject, at);
}

void TGObjEditor::leaveEvent(QEvent *event)
{
    if (FHotObject)
        FHotObject->MouseLeave();
    FHotObject = nullptr;
    FHintObject = nullptr;
    HintTimer->stop();
    QWidget::leaveEvent(event);
}

void TGObjEditor::EscapeAction()
{
    CancelEdit();
    CancelAddAction();
    // A button still held means its release is ignored in MouseUpAt.
    if (FLMouseIsDown || FRMouseIsDown)
        FMouseUpEscape = true;
    FLMouseIsDown = FRMouseIsDown = FMouseInMove = FPanning = false;
    if (FActiveAction != geaView) {
        FUpdateBg = QImage();
        FDragObjects.clear();
        SetActiveAction(geaView);
    }
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
}

// Returning false keeps Tab from moving focus away.
bool TGObjEditor::focusNextPrevChild(bool)
{
    // Tab and arrows belong to the map.
    return false;
}

bool TGObjEditor::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        switch (k->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Escape:
            // Arrows and Escape, with no modifier or with Ctrl only (keypad ignored), are claimed
            // before shortcuts, so they reach keyPressEvent.
            if ((k->modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier)) == 0) {
                e->accept();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::event(e);
}

void TGObjEditor::keyPressEvent(QKeyEvent *event)
{
    TIPObjHint::HideGlobal();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    TDirection dir = dirTop;
    QPoint step;
    switch (event->key()) {
    case Qt::Key_Up:
        dir = dirTop;
        step = QPoint(0, -1);
        break;
    case Qt::Key_Left:
        dir = dirLeft;
        step = QPoint(-1, 0);
        break;
    case Qt::Key_Down:
        dir = dirBotom;
        step = QPoint(0, 1);
        break;
    case Qt::Key_Right:
        dir = dirRight;
        step = QPoint(1, 0);
        break;
    case Qt::Key_Escape:
        if (mods == Qt::NoModifier)
            EscapeAction();
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // A plain arrow selects the nearest object in that direction from the focused one and scrolls
    // it into view.
    if (mods == Qt::NoModifier) {
        TAbstractGObject *obj = FindNearest(FFocusedObject, dir, ReadOnly());
        if (obj) {
            ClearSelection();
            obj->SetStates(obj->States() + goSelected + goNeedRepaint);
            ScrollSelToView();
        }
    } else if (mods == Qt::ControlModifier && !ReadOnly() && FSelectedCount > 0) {
        MoveSelected(step.x(), step.y());
    }
}

void TGObjEditor::keyReleaseEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return;
    // Each release that is not an auto-repeat closes the change, including one made by Ctrl+arrow
    // moves.
    DoAfterChanged();
    // The Menu key acts as a right click at the focused object's bottom-right corner, or at the
    // origin when nothing is focused. It passes widget coordinates and stores the map point as the
    // hot point.
    if (event->key() == Qt::Key_Menu) {
        QPoint at(0, 0);
        if (FFocusedObject) {
            const TRect b = FFocusedObject->GetBoundsRect();
            at = QPoint(qRound(b.Right * FZoom), qRound(b.Bottom * FZoom));
        }
        FHotPoint = ToMap(at);
        if (FOnMouseUp)
            FOnMouseUp(this, mbRight, 0, at.x(), at.y());
    }
}

void TGObjEditor::focusOutEvent(QFocusEvent *event)
{
    // Popup focus changes, such as a context menu, keep the current action.
    if (event->reason() != Qt::PopupFocusReason)
        EscapeAction();
    QWidget::focusOutEvent(event);
}

void TGObjEditor::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl+wheel zooms in steps of 0.1, rounded to hundredths so steps do not drift. Starting
        // from 1.0 it stays between 0.5 and 2.9.
        if (delta < 0 && FZoom > 0.5)
            SetZoom(qRound((FZoom - 0.1) * 100) / 100.0);
        else if (delta > 0 && FZoom < 2.9)
            SetZoom(qRound((FZoom + 0.1) * 100) / 100.0);
        event->accept();
        return;
    }
    if (QScrollArea *box = ScrollBox()) {
        // A plain wheel scrolls by half the angle delta, e.g. 60 pixels for a 120 notch.
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->value() - delta / 2);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void TGObjEditor::ScrollSelToView()
{
    QScrollArea *box = ScrollBox();
    if (!box || !FFocusedObject)
        return;
    const TRect b = FFocusedObject->GetBoundsRect();
    // Brings the focused object's centre into view, with margins of half its size plus 10 pixels.
    const QPoint c(qRound((b.Left + b.Width() / 2) * FZoom), qRound((b.Top + b.Height() / 2) * FZoom));
    box->ensureVisible(c.x(), c.y(), qRound(b.Width() * FZoom / 2) + 10, qRound(b.Height() * FZoom / 2) + 10);
}

void TGObjEditor::showEvent(QShowEvent *event)
{
    RebuildHostList();
    // The parent is watched for resizes while shown. The bitmaps released on hide are made again
    // here and drawn.
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    QWidget::showEvent(event);
    ResizeMap();
    EnsureBitmaps();
    IsInitalDrawning = true;
    RepaintObjects();
}

void TGObjEditor::hideEvent(QHideEvent *event)
{
    EditorObjectKinds::ClearHostList(*FHostList);
    // Frees the bitmaps, and with them the memory of hidden maps.
    ReleaseBitmaps();
    HintTimer->stop();
    QWidget::hideEvent(event);
}

// Entering and moving over the map ask the same question: would a drop here be taken.
void TGObjEditor::AnswerDragOver(QDropEvent *event)
{
    // A drop is offered only when FOnDragOver is set and accepts the data at the map point.
    const bool ok = FOnDragOver && FOnDragOver(this, event->mimeData(), ToMap(event->position().toPoint()));
    if (ok) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TGObjEditor::dragEnterEvent(QDragEnterEvent *event)
{
    AnswerDragOver(event);
}

void TGObjEditor::dragMoveEvent(QDragMoveEvent *event)
{
    AnswerDragOver(event);
}

void TGObjEditor::dropEvent(QDropEvent *event)
{
    // A drop the handler does not take is left unaccepted.
    if (FOnDrop && FOnDrop(this, event->mimeData(), ToMap(event->position().toPoint()))) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}
