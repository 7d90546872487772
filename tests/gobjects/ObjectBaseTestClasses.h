/*
 * Test doubles for the graphic-object base: a box that writes its rectangle after the base record,
 * a data object with one integer, and a list that records the state and bounds notices its objects
 * send. TTestBox and TTestData have to be registered through RegisterTestClasses before a stream
 * that names them is read. A box placed in a TRecordingList reports to it, and the list tests
 * check what it recorded.
 */
#pragma once
#include "core/StreamIO.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObgectAbstractData.h"
#include "gobjects/TGObjectList.h"

#include <QIODevice>

#include <ostream>

#include <vector>

// A rectangle object that streams its rectangle after the base record: enough to see
// what the base keeps, restores and reports.
class TTestBox : public TAbstractGObject
{
    KORVANE_GCLASS(TTestBox)
public:
    explicit TTestBox(TGObjectList *AParent = nullptr) : TAbstractGObject(AParent) {}

    // Default 20 x 10 rectangle at the origin; tests usually overwrite it right after
    // construction.
    TRect FRect = TRect(0, 0, 20, 10);
    // Counts DoDataChange calls.
    int FDataChanges = 0;

    QPoint GetPosition() const override { return FRect.TopLeft(); }
    void SetPosition(const QPoint &Value) override
    {
        const TRect old = FRect;
        // Shifts by the difference between the new and the current top-left, so the size stays the
        // same: (0,0,10,10) moved to (5,5) becomes (5,5,15,15).
        FRect = FRect.Offset(Value - FRect.TopLeft());
        BoundsChanged(old, old);
    }
    TRect GetBoundsRect() override { return FRect; }
    void DoDataChange() override { ++FDataChanges; }
    qint64 WriteToStream(QIODevice &Stream) override
    {
        qint64 n = TAbstractGObject::WriteToStream(Stream);
        // Four Int32 values follow the base record in Left, Top, Right, Bottom order, and
        // ReadFromStream reads them back in the same order; both return the base's byte count plus
        // the rectangle's.
        for (int v : {FRect.Left, FRect.Top, FRect.Right, FRect.Bottom})
            n += StreamIO::WriteInt32(Stream, v);
        return n;
    }
    qint64 ReadFromStream(QIODevice &Stream) override
    {
        qint64 n = TAbstractGObject::ReadFromStream(Stream);
        for (int *v : {&FRect.Left, &FRect.Top, &FRect.Right, &FRect.Bottom})
            n += StreamIO::ReadInt32(Stream, *v);
        return n;
    }
};

// A data object with one field of its own.
class TTestData : public TGObgectAbstractData
{
    KORVANE_GCLASS(TTestData)
public:
    explicit TTestData(TAbstractGObject *AParent = nullptr) : TGObgectAbstractData(AParent) {}

    qint32 FValue = 0;

    qint64 WriteToStream(QIODevice &Stream) override
    {
        return TGObgectAbstractData::WriteToStream(Stream) + StreamIO::WriteInt32(Stream, FValue);
    }
    qint64 ReadFromStream(QIODevice &Stream) override
    {
        return TGObgectAbstractData::ReadFromStream(Stream) + StreamIO::ReadInt32(Stream, FValue);
    }
};

// A list that records what its objects tell it.
class TRecordingList : public TGObjectList
{
public:
    struct TStateEvent
    {
        TAbstractGObject *Obj;
        TGObjectStates Old;
        TGObjectStates Now;
    };
    // One entry per StatesChanged call, in call order.
    std::vector<TStateEvent> StateEvents;
    std::vector<TRect> OldBounds;

    // Clears while this is still a TRecordingList, so any call made back during removal reaches
    // these overrides and vectors rather than the base's.
    ~TRecordingList() override { Clear(); }
    void StatesChanged(TAbstractGObject *Obj, TGObjectStates OldStates) override
    {
        // Now is read when the notice arrives, so it holds the states after the change while Old
        // holds the ones before.
        StateEvents.push_back({Obj, OldStates, Obj->States()});
    }
    void BoundsChanged(TAbstractGObject *, const TRect &, const TRect &Old) override { OldBounds.push_back(Old); }
};

// Registers both test classes with their base registries so reading a stream can create them from
// their class names.
inline void RegisterTestClasses()
{
    TAbstractGObject::RegisterClass<TTestBox>();
    TGObgectAbstractData::RegisterClass<TTestData>();
}

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
