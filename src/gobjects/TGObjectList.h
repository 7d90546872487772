#pragma once
#include "gobjects/TGObjectStates.h"
#include "gobjects/TRect.h"

#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class TAbstractGObject;

// The ordered, owning list of the objects of one map. The order is the painting order:
// later objects lie on top. Deleting or clearing frees objects; extracting does not.
// Adding an object makes the list its parent, so that it reports its changes here.
class TGObjectList
{
public:
    TGObjectList();
    virtual ~TGObjectList();
    TGObjectList(const TGObjectList &) = delete;
    TGObjectList &operator=(const TGObjectList &) = delete;

    virtual QString ClassName() const { return QStringLiteral("TGObjectList"); }

    int Count() const { return int(FItems.size()); }
    TAbstractGObject *Items(int Index) const;
    // Replaces (and frees) the object at Index.
    void SetItems(int Index, std::unique_ptr<TAbstractGObject> Obj);
    TAbstractGObject *First() const { return FItems.empty() ? nullptr : FItems.front().get(); }
    TAbstractGObject *Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }

    int Add(std::unique_ptr<TAbstractGObject> Obj);
    void Insert(int Index, std::unique_ptr<TAbstractGObject> Obj);
    void Delete(int Index);
    // Frees Obj when the list holds it; returns its former index or -1.
    int Remove(TAbstractGObject *Obj);
    std::unique_ptr<TAbstractGObject> Extract(TAbstractGObject *Obj);
    int IndexOf(const TAbstractGObject *Obj) const;
    void Move(int CurIndex, int NewIndex);
    void Exchange(int Index1, int Index2);
    void Clear();
    int Capacity() const { return int(FItems.capacity()); }
    void SetCapacity(int Value);

    // --- hooks the objects report to; the base ones do nothing ---
    virtual void StatesChanged(TAbstractGObject *Obj, TGObjectStates OldStates);
    virtual void BoundsChanged(TAbstractGObject *Obj, const TRect &First, const TRect &OldBounds);
    virtual void NotifyReserved1(TAbstractGObject *Obj);
    virtual void NotifyReserved2(TAbstractGObject *Obj);
    // An object entered (Added true) or left the list; a leaving object is still alive.
    virtual void Notify(TAbstractGObject *Obj, bool Added);

    // With WithState false every record holds empty states; the objects keep theirs.
    virtual qint64 WriteToStream(QIODevice &Stream, bool WithState);
    // Reads objects and appends them; a record that fails stops the read with its
    // error and the objects read before it stay in the list.
    virtual qint64 AppendFromStream(QIODevice &Stream);
    // Clears the list, then appends.
    qint64 ReadFromStream(QIODevice &Stream);

private:
    std::unique_ptr<TAbstractGObject> Take(int Index);
    std::vector<std::unique_ptr<TAbstractGObject>> FItems;
};
