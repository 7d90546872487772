/*
 * Builds editors and boxes for the editor tests and drives widgets with synthetic input sent
 * through QApplication::sendEvent, so each event passes the application's normal dispatch, event
 * filters included. Click and Drag are built from Press, MoveTo and Release. NewShownEditor
 * registers the test classes before creating an editor, so streams that name them can be read.
 */
#include "EditorTestSupport.h"

void RegisterEditorTestClasses()
{
    TAbstractGObject::RegisterClass<TEdBox>();
    TAbstractGObject::RegisterClass<TEdOtherBox>();
    TGObgectAbstractData::RegisterClass<TEdData>();
}

TEdBox *AddBox(TGObjEditor &ed, const TRect &r, qint32 group, bool other)
{
    // The other flag picks the orange subclass; either way the editor's list owns the box once it
    // is added.
    std::unique_ptr<TEdBox> box = other ? std::make_unique<TEdOtherBox>() : std::make_unique<TEdBox>();
    box->FRect = r;
    box->SetGroupID(group);
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
    TEdBox *raw = box.get();
    ed.GObjects()->Add(std::move(box));
    return raw;
}

void Press(QWidget &w, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m)
{
    QMouseEvent e(QEvent::MouseButtonPress, p, w.mapToGlobal(p), b, b, m);
    QApplication::sendEvent(&w, &e);
}

void MoveTo(QWidget &w, QPoint p, Qt::MouseButtons held, Qt::KeyboardModifiers m)
{
    // A move has no triggering button; held gives the buttons state, so a drag is seen as a move
    // with the left button down.
    QMouseEvent e(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, held, m);
    QApplication::sendEvent(&w, &e);
}

void Release(QWidget &w, QPoint p, Qt::MouseButton b, Qt::KeyboardModifiers m)
{
    // After a release no button is held, so the buttons state is NoButton.
    QMouseEvent e(QEvent::MouseButtonRelease, p, w.mapToGlobal(p), b, Qt::NoButton, m);
    QApplication::sendEvent(&w, &e);
}

void Click(QWidget &w, QPoint p, Qt::KeyboardModifiers m)
{
    Press(w, p, Qt::LeftButton, m);
    Release(w, p, Qt::LeftButton, m);
}

void Drag(QWidget &w, QPoint from, QPoint to, Qt::KeyboardModifiers m)
{
    Press(w, from, Qt::LeftButton, m);
    // Four steps at quarter points, rounded per axis: from (0,0) to (40,20) the moves land at
    // (10,5), (20,10), (30,15) and (40,20), so the last move already reaches the release point.
    for (int i = 1; i <= 4; ++i)
        MoveTo(w, from + (to - from) * i / 4, Qt::LeftButton, m);
    Release(w, to, Qt::LeftButton, m);
}

void Key(QWidget &w, int key, Qt::KeyboardModifiers m)
{
    QKeyEvent press(QEvent::KeyPress, key, m);
    QApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, m);
    QApplication::sendEvent(&w, &release);
}

void Wheel(QWidget &w, int delta, Qt::KeyboardModifiers m)
{
    // The wheel always acts at local (10,10) and carries only a vertical angle delta, with no
    // pixel delta.
    QWheelEvent e(QPointF(10, 10), w.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton, m,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
}

std::unique_ptr<TGObjEditor> NewShownEditor(bool editMode)
{
    RegisterEditorTestClasses();
    auto ed = std::make_unique<TGObjEditor>();
    ed->SetAutoSize(false);
    ed->resize(400, 300);
    ed->show();
    // Read-only is set after the widget is shown; editMode false gives the view mode the hint
    // tests use.
    ed->SetReadOnly(!editMode);
    ed->RepaintObjects();
    return ed;
}
