/*
 * Owns an ordered list of map objects and reparents each one it takes in. Every addition and
 * removal goes through Notify, so derived lists hear about each object. Move and Exchange only
 * reorder and do not notify. The list streams as a list mark, a count and one record per object.
 * Reading an unknown count is guarded by the smallest possible record size.
 */
#include "gobjects/TGObjectList.h"

#include "core/EKorvaneError.h"
#include "core/TStreamReader.h"
#include "core/TStreamWriter.h"
#include "gobjects/GStreamFrame.h"
#include "gobjects/TAbstractGObject.h"

#include <QIODevice>

#include <algorithm>

namespace {

// The smallest object record: mark, name length, menu, group, hint, link, states and
// the data flag. A count is never trusted beyond what the bytes left could hold.
constexpr qint64 MinObjectRecord = 21 + 4 + 4 + 4 + 4 + 4 + 4 + 4;

} // namespace

// The hooks below do nothing in this class.
TGObjectList::TGObjectList() = default;

TGObjectList::~TGObjectList()
{
    // Objects notify the list as they go; only the base hooks are left to hear it.
    Clear();
}

TAbstractGObject *TGObjectList::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    // An index out of range gives null rather than failing.
    return FItems[size_t(Index)].get();
}

void TGObjectList::SetItems(int Index, std::unique_ptr<TAbstractGObject> Obj)
{
    if (Index < 0 || Index >= Count() || !Obj)
        return;
    // The old object is notified only after it has left the list, and the new one only after it is
    // in place.
    Obj->SetParent(this);
    std::unique_ptr<TAbstractGObject> old = std::move(FItems[size_t(Index)]);
    FItems[size_t(Index)] = std::move(Obj);
    Notify(old.get(), false);
    Notify(FItems[size_t(Index)].get(), true);
}

int TGObjectList::Add(std::unique_ptr<TAbstractGObject> Obj)
{
    if (!Obj)
        return -1;
    Obj->SetParent(this);
    FItems.push_back(std::move(Obj));
    Notify(FItems.back().get(), true);
    return Count() - 1;
}

void TGObjectList::Insert(int Index, std::unique_ptr<TAbstractGObject> Obj)
{
    if (!Obj)
        return;
    // Out-of-range indices are clamped: -5 inserts at the front, and anything past the end
    // appends.
    Index = std::clamp(Index, 0, Count());
    Obj->SetParent(this);
    FItems.insert(FItems.begin() + Index, std::move(Obj));
    Notify(FItems[size_t(Index)].get(), true);
}

std::unique_ptr<TAbstractGObject> TGObjectList::Take(int Index)
{
    // Expects a valid index; Delete and Extract check it first.
    std::unique_ptr<TAbstractGObject> obj = std::move(FItems[size_t(Index)]);
    FItems.erase(FItems.begin() + Index);
    Notify(obj.get(), false);
    return obj;
}

void TGObjectList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    // Out of the list first, then freed: the object's farewell notification must not
    // find itself still listed.
    Take(Index).reset();
}

int TGObjectList::Remove(TAbstractGObject *Obj)
{
    const int i = IndexOf(Obj);
    if (i >= 0)
        Delete(i);
    return i;
}

std::unique_ptr<TAbstractGObject> TGObjectList::Extract(TAbstractGObject *Obj)
{
    const int i = IndexOf(Obj);
    if (i < 0)
        return nullptr;
    std::unique_ptr<TAbstractGObject> obj = Take(i);
    // The parent is cleared only when it is still this list, so the caller gets an object with no
    // carrier.
    if (obj->Parent() == this)
        obj->SetParent(nullptr);
    return obj;
}

int TGObjectList::IndexOf(const TAbstractGObject *Obj) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].get() == Obj)
            return i;
    return -1;
}

void TGObjectList::Move(int CurIndex, int NewIndex)
{
    // NewIndex is the position in the final list: Move(0, 2) on [A, B, C] gives [B, C, A].
    if (CurIndex == NewIndex || CurIndex < 0 || CurIndex >= Count() || NewIndex < 0 || NewIndex >= Count())
        return;
    std::unique_ptr<TAbstractGObject> obj = std::move(FItems[size_t(CurIndex)]);
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, std::move(obj));
}

void TGObjectList::Exchange(int Index1, int Index2)
{
    if (Index1 < 0 || Index1 >= Count() || Index2 < 0 || Index2 >= Count())
        return;
    std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
}

void TGObjectList::Clear()
{
    // Deleting from the end avoids shifting the rest, and each object still gets its removal
    // notification.
    while (!FItems.empty())
        Delete(Count() - 1);
    // Releases the memory the list reserved.
    FItems.shrink_to_fit();
}

void TGObjectList::SetCapacity(int Value)
{
    // Reserving never shrinks the list.
    if (Value > Count())
        FItems.reserve(size_t(Value));
}

void TGObjectList::StatesChanged(TAbstractGObject *, TGObjectStates) {}

void TGObjectList::BoundsChanged(TAbstractGObject *, const TRect &, const TRect &) {}

void TGObjectList::NotifyReserved1(TAbstractGObject *) {}

void TGObjectList::NotifyReserved2(TAbstractGObject *) {}

void TGObjectList::Notify(TAbstractGObject *, bool) {}

namespace {

// Sets an object's states without notification, returning the old ones.
TGObjectStates SwapStates(TGObjectStates &field, TGObjectStates states)
{
    const TGObjectStates old = field;
    field = states;
    return old;
}

} // namespace

qint64 TGObjectList::WriteToStream(QIODevice &Stream, bool WithState)
{
    // One writer for the whole list: records go straight into an in-memory buffer.
    TStreamWriter out(Stream);
    qint64 n = out.Literal(GStreamFrame::ListMarkText);
    n += out.Int32(qint32(Count()));
    for (const auto &obj : FItems) {
        if (WithState) {
            n += obj->WriteRecord(out);
            continue;
        }
        // The record holds empty states; the object keeps its own, also on failure.
        const TGObjectStates kept = SwapStates(obj->FStates, TGObjectStates());
        try {
            n += obj->WriteRecord(out);
        } catch (...) {
            SwapStates(obj->FStates, kept);
            throw;
        }
        SwapStates(obj->FStates, kept);
    }
    return n;
}

qint64 TGObjectList::AppendFromStream(QIODevice &Stream)
{
    TStreamReader in(Stream);
    bool markOk = false;
    qint64 n = in.Mark(GStreamFrame::ListMarkText, markOk);
    if (!markOk)
        throw EKorvaneError(GStreamFrame::BadMarkMessage(ClassName()));
    qint32 count = 0;
    n += in.Int32(count);
    if (count <= 0)
        return n;
    // The minimum record is 49 bytes, so a count of 1000 with only 490 bytes left reserves room
    // for just 10 more objects.
    const qint64 room = in.BytesLeft() / MinObjectRecord;
    FItems.reserve(FItems.size() + size_t(std::min<qint64>(count, room)));
    for (qint32 i = 0; i < count; ++i) {
        qint64 btRd = 0;
        std::unique_ptr<TAbstractGObject> obj = TAbstractGObject::CreateFromReader(in, this, btRd);
        n += btRd;
        // Add ignores a null object, so a record that yields nothing adds nothing.
        Add(std::move(obj));
    }
    return n;
}

qint64 TGObjectList::ReadFromStream(QIODevice &Stream)
{
    // The current objects are gone even if the read then fails.
    Clear();
    return AppendFromStream(Stream);
}
