#pragma once
#include "core/StreamIO.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObgectAbstractData.h"
#include "gobjects/TGObjectList.h"

#include <QApplication>
#include <QIODevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <memory>

// A filled rectangle: position is its top-left, bounds are the rectangle. Selected
// boxes get a dark frame, so selection shows in pictures.
class TEdBox : public TAbstractGObject
{
    KORVANE_GCLASS(TEdBox)
public:
    explicit TEdBox(TGObjectList *AParent = nullptr) : TAbstractGObject(AParent) {}

    TRect FRect = TRect(0, 0, 20, 20);
    QRgb FFill = qRgb(0, 128, 255);

    QPoint GetPosition() const override { return FRect.TopLeft(); }
    void SetPosition(const QPoint &Value) override
    {
        const TRect old = FRect;
        FRect = FRect.Offset(Value - FRect.TopLeft());
        BoundsChanged(old, old);
    }
    TRect GetBoundsRect() override { return FRect; }
    void PaintTo(QPainter &c, const QPoint &TopLeft) override
    {
        const QRect r = FRect.Offset(TopLeft - FRect.TopLeft()).ToQRect();
        c.fillRect(r, QColor(FFill));
        if (States().Contains(goSelected)) {
            c.setPen(QPen(Qt::black, 2));
            c.setBrush(Qt::NoBrush);
            c.drawRect(r.adjusted(1, 1, -1, -1));
        }
    }
    qint64 WriteToStream(QIODevice &Stream) override
    {
        qint64 n = TAbstractGObject::WriteToStream(Stream);
        for (int v : {FRect.Left, FRect.Top, FRect.Right, FRect.Bottom})
            n += StreamIO::WriteInt32(Stream, v);
        return n + StreamIO::WriteUInt32(Stream, FFill);
    }
    qint64 ReadFromStream(QIODevice &Stream) override
    {
        qint64 n = TAbstractGObject::ReadFromStream(Stream);
        for (int *v : {&FRect.Left, &FRect.Top, &FRect.Right, &FRect.Bottom})
            n += StreamIO::ReadInt32(Stream, *v);
        return n + StreamIO::ReadUInt32(Stream, FFill);
    }
};

// A second kind of box, so templates can meet objects of another class.
class TEdOtherBox : public TEdBox
{
    KORVANE_GCLASS(TEdOtherBox)
public:
    explicit TEdOtherBox(TGObjectList *AParent = nullptr) : TEdBox(AParent) { FFill = qRgb(255, 128, 0); }
};

// A plain data object that marks an object as carrying data (a stand-in binding).
class TEdData : public TGObgectAbstractData
{
    KORVANE_GCLASS(TEdData)
public:
    explicit TEdData(TAbstractGObject *AParent = nullptr) : TGObgectAbstractData(AParent) {}
};

void RegisterEditorTestClasses();

// Adds a box to the editor's map and returns it.
TEdBox *AddBox(TGObjEditor &ed, const TRect &r, qint32 group = 0, bool edBoxOther = false);

// Real input through the event loop's delivery path.
void Press(QWidget &w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier);
void MoveTo(QWidget &w, QPoint p, Qt::MouseButtons held = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier);
void Release(QWidget &w, QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier);
void Click(QWidget &w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier);
// Press, move in steps, release.
void Drag(QWidget &w, QPoint from, QPoint to, Qt::KeyboardModifiers m = Qt::NoModifier);
void Key(QWidget &w, int key, Qt::KeyboardModifiers m = Qt::NoModifier);
void Wheel(QWidget &w, int delta, Qt::KeyboardModifiers m);

// An edit-mode editor of 400 × 300, shown, without automatic sizing.
std::unique_ptr<TGObjEditor> NewShownEditor(bool editMode = true);
