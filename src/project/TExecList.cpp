/*
 * Keeps the commands as owned pointers and writes them as the mark, a 32-bit count and each
 * command in turn. The change flag moves only on real transitions; it goes to the OnChange handler
 * and, through ChangedUpward, to a derived owner. Commands report their own changes to the list
 * they point at, which is why Append and SwapContent reset owners.
 */
#include "project/TExecList.h"

#include "core/StreamIO.h"
#include "project/BlockRead.h"
#include "project/TExecListM.h"
#include "project/TFileExec.h"
#include "project/TMenuList.h"

#include <QBuffer>
#include <QIODevice>

namespace {

const QString kOwner = QStringLiteral("TExecList");
// Five empty strings, the show field, two flags, the icon index, an empty icon file,
// the confirmation flag and empty additional settings.
constexpr qint64 kMinCommandBytes = 5 * 4 + 4 + 1 + 1 + 4 + 4 + 1 + 4;

} // namespace

TExecList::TExecList() = default;

TExecList::~TExecList()
{
    FOnDestroyItem = nullptr;
}

const QByteArray &TExecList::Mark()
{
    static const QByteArray mark("Exec List Frame");
    return mark;
}

int TExecList::IndexOf(const TFileExec *Exec) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Exec)
            return int(i);
    return -1;
}

TFileExec *TExecList::Add()
{
    return Append(std::make_unique<TFileExec>());
}

TFileExec *TExecList::Append(std::unique_ptr<TFileExec> Exec)
{
    Exec->SetOwner(this);
    FItems.push_back(std::move(Exec));
    SetChanged(true);
    return FItems.back().get();
}

void TExecList::Delete(int Index)
{
    // Items uses at(), so a bad index throws before the handler runs; the handler sees the command
    // while it still exists.
    TFileExec *doomed = Items(Index);
    if (FOnDestroyItem)
        FOnDestroyItem(doomed);
    FItems.erase(FItems.begin() + Index);
    SetChanged(true);
}

void TExecList::Clear()
{
    // Deleting from the back means each erase moves nothing, and every command gets its destroy
    // notice.
    while (!FItems.empty())
        Delete(Count() - 1);
}

void TExecList::SwapContent(TExecList &Other)
{
    std::swap(FItems, Other.FItems);
    for (auto &exec : FItems)
        exec->SetOwner(this);
    for (auto &exec : Other.FItems)
        exec->SetOwner(&Other);
}

void TExecList::SetChanged(bool Value)
{
    if (FChanged == Value)
        return;
    FChanged = Value;
    if (FOnChange)
        FOnChange(this);
    ChangedUpward(Value);
}

qint64 TExecList::WriteToStream(QIODevice &Stream)
{
    qint64 n = StreamIO::WriteBytes(Stream, Mark());
    n += StreamIO::WriteInt32(Stream, qint32(FItems.size()));
    for (auto &exec : FItems)
        n += exec->WriteToStream(Stream);
    SetChanged(false);
    return n;
}

qint64 TExecList::ReadFromStream(QIODevice &Stream)
{
    const qint64 start = Stream.pos();
    QByteArray mark;
    StreamIO::ReadBytes(Stream, Mark().size(), mark);
    if (mark == Mark()) {
        const qint32 n = BlockRead::Int32(Stream, kOwner);
        // Unlike BlockRead::Count, this treats a negative count as damage.
        if (n < 0 || qint64(n) * kMinCommandBytes > StreamIO::BytesLeft(Stream))
            BlockRead::Fail(kOwner);
        std::vector<std::unique_ptr<TFileExec>> read;
        read.reserve(size_t(n));
        for (qint32 i = 0; i < n; ++i) {
            // The commands are built into a separate vector, so a throw from any of them leaves
            // the current commands untouched.
            read.push_back(std::make_unique<TFileExec>(this));
            read.back()->ReadFromStream(Stream);
        }
        // Clear sends destroy notices for the old commands and marks the list changed; the
        // SetChanged(false) after the read clears the flag again.
        Clear();
        FItems = std::move(read);
    }
    SetChanged(false);
    return Stream.pos() - start;
}

void TExecList::AppendFrom(const TExecList &Source)
{
    for (const auto &from : Source.FItems) {
        bool present = false;
        // The comparison runs against the list as it grows, so duplicates within the source itself
        // also collapse to their first entry.
        for (const auto &own : FItems)
            if (own->Command().compare(from->Command(), Qt::CaseInsensitive) == 0 &&
                own->Param().compare(from->Param(), Qt::CaseInsensitive) == 0) {
                present = true;
                break;
            }
        if (present)
            continue;
        TFileExec *exec = Add();
        exec->SetTitle(from->Title());
        exec->SetDescription(from->Description());
        exec->SetCommand(from->Command());
        exec->SetParam(from->Param());
        exec->SetConsoleRedir(from->ConsoleRedir());
        exec->SetRunFromCMD(from->RunFromCMD());
        exec->SetIconIndex(from->IconIndex());
        exec->SetIconFile(from->IconFile());
        // Someone else wrote it: it asks before its first run.
        exec->SetImported(true);
    }
    SetChanged(true);
}

void TExecList::AppendFrom(QIODevice &Stream)
{
    TExecList read;
    // A damaged stream throws before anything is appended; a wrong mark appends nothing but still
    // marks the list changed.
    read.ReadFromStream(Stream);
    AppendFrom(read);
}

void TExecListM::ChangedUpward(bool Value)
{
    // ORed with the owner's flag, so a list going clean never clears its menu's flag.
    if (FOwner)
        FOwner->SetChanged(FOwner->Changed() || Value);
}
