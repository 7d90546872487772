/*
 * A tree of menu items in which a change made in any node marks it changed, fires its handler and
 * marks every owner up to the root changed. Only a root holds a command list, and every node below
 * it uses that list. Items point at commands in memory, while a record stores each command as its
 * index in that list. A record nests submenu records inside it, and a root's command list sits
 * after its item count. Reading builds a separate list and swaps it in only when the whole record
 * has been read.
 */
#include "project/TMenuList.h"

#include "core/StreamIO.h"
#include "project/BlockRead.h"
#include "project/TExecListM.h"
#include "project/TFileExec.h"

#include <QIODevice>

namespace {

const QString kOwner = QStringLiteral("TMenuList");

} // namespace

TMenuList::TMenuList(TMenuList *Owner) : FOwner(Owner)
{
    if (!FOwner)
        FExecList = std::make_unique<TExecListM>(this);
}

TMenuList::~TMenuList()
{
    // Items refer to commands of the list; they go first.
    FItems.clear();
}

const QByteArray &TMenuList::Mark()
{
    static const QByteArray mark("MenuListFrame");
    return mark;
}

TExecList &TMenuList::ExecList() const
{
    const TMenuList *root = this;
    // The walk stops at the first node without an owner. That node was built without one and so
    // holds a list, which is why the toolbar root resolves to the menu root's list.
    while (root->FOwner)
        root = root->FOwner;
    return *root->FExecList;
}

void TMenuList::SetTitle(const QString &Value)
{
    if (FTitle == Value)
        return;
    FTitle = Value;
    SetChanged(true);
}

void TMenuList::SetGUID(const QString &Value)
{
    if (FGUID == Value)
        return;
    FGUID = Value;
    SetChanged(true);
}

TMenuList::TMenuItem &TMenuList::Append(TItemKind Kind)
{
    FItems.emplace_back();
    FItems.back().Kind = Kind;
    SetChanged(true);
    return FItems.back();
}

void TMenuList::AddSeparator() { Append(ikSeparator); }

void TMenuList::AddCommand(TFileExec *Exec) { Append(ikCommand).Exec = Exec; }

TMenuList *TMenuList::AddSubmenu(const QString &Title)
{
    TMenuItem &item = Append(ikSubmenu);
    item.Submenu = std::make_unique<TMenuList>(this);
    // Set directly, because Append has already marked the change.
    item.Submenu->FTitle = Title;
    return item.Submenu.get();
}

void TMenuList::AddAction(qint32 ActionIndex) { Append(ikAction).ActionIndex = ActionIndex; }

// There is no range check, so Index must lie in [0, Count()).
void TMenuList::Delete(int Index)
{
    FItems.erase(FItems.begin() + Index);
    SetChanged(true);
}

void TMenuList::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    SetChanged(true);
}

void TMenuList::DropCommand(const TFileExec *Exec)
{
    // Walking backwards lets Delete shift only the items that have already been visited.
    for (int i = Count() - 1; i >= 0; --i) {
        TMenuItem &item = FItems[size_t(i)];
        if (item.Kind == ikCommand && item.Exec == Exec)
            Delete(i);
        else if (item.Submenu)
            item.Submenu->DropCommand(Exec);
    }
}

int TMenuList::IndexOfSubmenu(const QString &Title) const
{
    for (int i = 0; i < Count(); ++i) {
        const TMenuItem &item = FItems[size_t(i)];
        if (item.Submenu && item.Submenu->FTitle.compare(Title, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TMenuList::SwapContent(TMenuList &Other)
{
    std::swap(FItems, Other.FItems);
    std::swap(FTitle, Other.FTitle);
    std::swap(FGUID, Other.FGUID);
    // The swapped submenus still point at their old parent; without re-pointing them, change
    // propagation and ExecList would walk the wrong tree.
    for (TMenuItem &item : FItems)
        if (item.Submenu)
            item.Submenu->FOwner = this;
    for (TMenuItem &item : Other.FItems)
        if (item.Submenu)
            item.Submenu->FOwner = &Other;
    // Commands are exchanged only between two roots; a non-root has no list of its own.
    if (FExecList && Other.FExecList)
        FExecList->SwapContent(*Other.FExecList);
}

void TMenuList::SetChanged(bool Value)
{
    if (FChanged == Value)
        return;
    FChanged = Value;
    if (FOnChange)
        FOnChange(this);
    // The owner becomes its own flag OR Value, so clearing a child never clears the owner. A
    // submenu that turns changed makes the root changed and fires the root's handler too.
    if (FOwner)
        FOwner->SetChanged(FOwner->Changed() || Value);
}

void TMenuList::MarkUnchanged()
{
    FChanged = false;
    for (TMenuItem &item : FItems)
        if (item.Submenu)
            item.Submenu->MarkUnchanged();
}

qint64 TMenuList::WriteToStream(QIODevice &Stream)
{
    qint64 n = StreamIO::WriteBytes(Stream, Mark());
    n += StreamIO::WriteStreamString(Stream, FTitle);
    n += StreamIO::WriteStreamString(Stream, FGUID);
    // The count precedes the command list, the same order in which ReadRecord takes them.
    n += StreamIO::WriteInt32(Stream, qint32(FItems.size()));
    if (FExecList)
        n += FExecList->WriteToStream(Stream);
    const TExecList &commands = ExecList();
    for (TMenuItem &item : FItems) {
        n += StreamIO::WriteInt32(Stream, item.Kind);
        switch (item.Kind) {
        case ikCommand:
            n += StreamIO::WriteInt32(Stream, commands.IndexOf(item.Exec));
            break;
        case ikSubmenu:
            n += item.Submenu->WriteToStream(Stream);
            break;
        case ikAction:
            n += StreamIO::WriteInt32(Stream, item.ActionIndex);
            break;
        case ikSeparator:
            break;
        }
    }
    // Each record, submenus included, clears its own flag as it is written.
    SetChanged(false);
    return n;
}

qint64 TMenuList::ReadFromStream(QIODevice &Stream)
{
    const qint64 start = Stream.pos();
    // Read aside: a damaged record must not cost the menu what it held.
    TMenuList read(FOwner);
    // A wrong mark swaps nothing, and a raised error leaves this list untouched and skips the
    // SetChanged call.
    if (read.ReadRecord(Stream, 0))
        SwapContent(read);
    SetChanged(false);
    return Stream.pos() - start;
}

// Fills a fresh list without raising change events; false on a wrong mark.
bool TMenuList::ReadRecord(QIODevice &Stream, int Depth)
{
    if (Depth > kMaxDepth)
        BlockRead::Fail(kOwner);
    QByteArray mark;
    StreamIO::ReadBytes(Stream, Mark().size(), mark);
    if (mark != Mark())
        return false;
    FTitle = BlockRead::String(Stream, kOwner);
    FGUID = BlockRead::String(Stream, kOwner);
    const qint32 n = BlockRead::Int32(Stream, kOwner);
    // Each item takes at least its 4-byte kind, so 1000 items with 100 bytes left is damage; the
    // 64-bit product cannot overflow.
    if (n < 0 || qint64(n) * 4 > StreamIO::BytesLeft(Stream))
        BlockRead::Fail(kOwner);
    // A root loads its commands before its items so that their indices resolve.
    if (FExecList)
        FExecList->ReadFromStream(Stream);
    const TExecList &commands = ExecList();
    for (qint32 i = 0; i < n; ++i) {
        const qint32 kind = BlockRead::Int32(Stream, kOwner);
        TMenuItem item;
        item.Kind = TItemKind(kind);
        switch (kind) {
        case ikSeparator:
            break;
        case ikCommand: {
            const qint32 index = BlockRead::Int32(Stream, kOwner);
            // The index has already been consumed, so the stream stays in step while the item is
            // skipped.
            if (index < 0 || index >= commands.Count())
                continue; // the command is gone: the item goes with it
            item.Exec = commands.Items(index);
            break;
        }
        case ikSubmenu:
            item.Submenu = std::make_unique<TMenuList>(this);
            // The result is ignored: a nested wrong mark consumes its 13 bytes and leaves an empty
            // submenu.
            item.Submenu->ReadRecord(Stream, Depth + 1);
            break;
        case ikAction:
            item.ActionIndex = BlockRead::Int32(Stream, kOwner);
            break;
        default:
            BlockRead::Fail(kOwner);
        }
        FItems.push_back(std::move(item));
    }
    return true;
}
