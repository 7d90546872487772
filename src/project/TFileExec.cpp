/*
 * Holds one user command: its strings, flags, icon, the 32-bit show field and a name-value list of
 * additional settings. Setters change a field, and mark the command changed, only when the value
 * differs; SetChanged passes a rise of the flag on to the owning list. The command travels in two
 * forms: the binary stream record of WriteToStream and ReadFromStream, and the URL-encoded short
 * form carried with a map's object. The additional settings keep their raw bytes from a read and
 * write them back unchanged until a setter alters that list.
 */
#include "project/TFileExec.h"

#include "core/AnsiCodec.h"
#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "core/TValueList.h"
#include "project/BlockRead.h"
#include "project/TExecList.h"

#include <QIODevice>

namespace {

const QString kOwner = QStringLiteral("TFileExec");
const QString kUserQuery = QStringLiteral("UserQuery");
const QString kCapWNDClass = QStringLiteral("CapWNDClass");
const QString kImported = QStringLiteral("Imported");

QString Flag(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }

// Assigning only on a difference keeps an unchanged set from raising the flag.
template <typename T> void Store(T &Field, const T &Value, TFileExec &Exec)
{
    if (Field == Value)
        return;
    Field = Value;
    Exec.SetChanged(true);
}

} // namespace

TFileExec::TFileExec(TExecList *Owner, const QString &ShortFormat)
    : FOwner(Owner), FAdditionalStrParams(std::make_unique<TValueList>())
{
    if (!ShortFormat.isEmpty())
        SetShortFormatStr(ShortFormat);
}

TFileExec::~TFileExec() = default;

void TFileExec::SetTitle(const QString &Value) { Store(FTitle, Value, *this); }
void TFileExec::SetDescription(const QString &Value) { Store(FDescription, Value, *this); }
void TFileExec::SetCommand(const QString &Value) { Store(FCommad, Value, *this); }
void TFileExec::SetParam(const QString &Value) { Store(FParam, Value, *this); }
void TFileExec::SetConsoleRedir(bool Value) { Store(FConsoleRedir, Value, *this); }
void TFileExec::SetRunFromCMD(bool Value) { Store(FRunFromCMD, Value, *this); }
void TFileExec::SetIconIndex(qint32 Value) { Store(FIconIndex, Value, *this); }
void TFileExec::SetIconFile(const QString &Value) { Store(FIconFile, Value, *this); }
void TFileExec::SetHotKey(const QString &Value) { Store(FHotKeyStr, Value, *this); }
void TFileExec::SetShowField(quint32 Value) { Store(FShowCmd, Value, *this); }
void TFileExec::SetShowUserQuery(bool Value) { Store(FShowUserQuery, Value, *this); }

// Replaces only the low byte of the show field: 0x105 with Value 2 becomes 0x102.
void TFileExec::SetShowCmd(quint8 Value) { SetShowField((FShowCmd & ~0xFFu) | Value); }

quint8 TFileExec::EffectiveShowCmd() const
{
    const quint8 s = ShowCmd();
    // Any value other than minimized or maximized runs as normal.
    return s == ssMinimized || s == ssMaximized ? s : quint8(ssNormal);
}

// Rewrites the whole second byte as 1 or 0: 0x002 with true gives 0x102, and 0x3FF with false
// gives 0x0FF.
void TFileExec::SetTabRedirect(bool Value) { SetShowField((FShowCmd & ~0xFF00u) | (Value ? 0x100u : 0u)); }

QString TFileExec::UserQuery() const { return FAdditionalStrParams->Items(kUserQuery); }
void TFileExec::SetUserQuery(const QString &Value) { SetAdditionalStrParam(kUserQuery, Value); }
QString TFileExec::CapWNDClass() const { return FAdditionalStrParams->Items(kCapWNDClass); }
void TFileExec::SetCapWNDClass(const QString &Value) { SetAdditionalStrParam(kCapWNDClass, Value); }

bool TFileExec::ConsoleCp866() const
{
    return FAdditionalStrParams->Items(QStringLiteral("ConsoleCodePage")) == QStringLiteral("866");
}

void TFileExec::SetConsoleCp866(bool Value)
{
    // Turning this off stores an empty value under the name rather than deleting it.
    SetAdditionalStrParam(QStringLiteral("ConsoleCodePage"), Value ? QStringLiteral("866") : QString());
}

bool TFileExec::Imported() const { return FAdditionalStrParams->Items(kImported) == QStringLiteral("1"); }

void TFileExec::SetImported(bool Value)
{
    if (Imported() == Value)
        return;
    // True stores "1"; false removes the name, so an unmarked command carries no entry for it.
    if (Value)
        SetAdditionalStrParam(kImported, QStringLiteral("1"));
    else {
        FAdditionalStrParams->Delete(kImported);
        FAdditionalFromRead = false;
        Touch();
    }
}

void TFileExec::SetAdditionalStrParam(const QString &Name, const QString &Value)
{
    // A name absent from the list is always stored, even with an empty value.
    if (FAdditionalStrParams->IndexOfName(Name) >= 0 && FAdditionalStrParams->Items(Name) == Value)
        return;
    FAdditionalStrParams->SetItems(Name, Value);
    // From now on, WriteToStream encodes the list afresh instead of writing the bytes it read.
    FAdditionalFromRead = false;
    Touch();
}

void TFileExec::SetChanged(bool Value)
{
    if (FChanged == Value)
        return;
    FChanged = Value;
    if (FOnChange)
        FOnChange(this);
    // ORed into the owner's flag, so clearing one command never clears its list.
    if (FOwner)
        FOwner->SetChanged(FOwner->Changed() || Value);
}

QString TFileExec::ShortFormatStr() const
{
    // A blank or whitespace-only command gives an empty short form, which the constructor skips.
    if (FCommad.trimmed().isEmpty())
        return QString();
    TValueList list;
    list.Add(QStringLiteral("Commad"), FCommad);
    list.Add(QStringLiteral("Param"), FParam);
    list.Add(QStringLiteral("ConsoleRedir"), Flag(FConsoleRedir));
    list.Add(QStringLiteral("RunFromCMD"), Flag(FRunFromCMD));
    // A signed number, as it is parsed back.
    list.Add(QStringLiteral("ShowCmd"), QString::number(qint32(FShowCmd)));
    list.Add(QStringLiteral("ShowUserQuery"), Flag(FShowUserQuery));
    // The additional settings are nested as their own encoded list inside one value.
    list.Add(QStringLiteral("AdditionalStrParams"), AnsiCodec::FromAnsi(FAdditionalStrParams->URLEncodedINI()));
    return AnsiCodec::FromAnsi(list.URLEncodedINI());
}

void TFileExec::SetShortFormatStr(const QString &Value)
{
    // The short form comes with a map's object, so it may be damaged or hostile: a bad
    // escape, here or in the parameters nested in it, sets nothing, as a text too short does.
    TValueList list;
    TValueList additional;
    try {
        list.SetURLEncodedINI(AnsiCodec::ToAnsi(Value));
        // Five entries or fewer set nothing; the full form has seven.
        if (list.Count() <= 5)
            return;
        // Both lists are parsed before any field is set, so a throw from either leaves the command
        // as it was.
        additional.SetURLEncodedINI(AnsiCodec::ToAnsi(list.Items(QStringLiteral("AdditionalStrParams"))));
    } catch (const EKorvaneError &) {
        return;
    }
    SetCommand(list.Items(QStringLiteral("Commad")));
    SetParam(list.Items(QStringLiteral("Param")));
    SetConsoleRedir(list.Items(QStringLiteral("ConsoleRedir")) == QStringLiteral("1"));
    SetRunFromCMD(list.Items(QStringLiteral("RunFromCMD")) == QStringLiteral("1"));
    // Held as a signed integer: a missing or bad number is -1, all four bytes 255.
    bool ok = false;
    const qint32 show = list.Items(QStringLiteral("ShowCmd")).toInt(&ok);
    SetShowField(ok ? quint32(show) : 0xFFFFFFFFu);
    SetShowUserQuery(list.Items(QStringLiteral("ShowUserQuery")) == QStringLiteral("1"));
    // The parsed list goes in, and the raw bytes of the last read are no longer used for writing.
    FAdditionalStrParams->Assign(additional);
    FAdditionalFromRead = false;
    Touch();
}

void TFileExec::Assign(const TFileExec &Source)
{
    // Copies every field except the hot key through the setters, then the additional list and its
    // raw-read state, so the copy writes the same additional bytes as its source.
    SetTitle(Source.FTitle);
    SetDescription(Source.FDescription);
    SetCommand(Source.FCommad);
    SetParam(Source.FParam);
    SetConsoleRedir(Source.FConsoleRedir);
    SetRunFromCMD(Source.FRunFromCMD);
    SetIconIndex(Source.FIconIndex);
    SetIconFile(Source.FIconFile);
    SetShowField(Source.FShowCmd);
    SetShowUserQuery(Source.FShowUserQuery);
    FAdditionalStrParams->Clear();
    FAdditionalStrParams->Assign(*Source.FAdditionalStrParams);
    FAdditionalRead = Source.FAdditionalRead;
    FAdditionalFromRead = Source.FAdditionalFromRead;
    Touch();
}

bool TFileExec::IsEcvival(const TFileExec &Source) const
{
    // Compares only the text fields, the icon and the two run flags; the show field, user query,
    // hot key and additional settings do not count.
    return FTitle == Source.FTitle && FDescription == Source.FDescription && FCommad == Source.FCommad &&
           FParam == Source.FParam && FIconFile == Source.FIconFile && FConsoleRedir == Source.FConsoleRedir &&
           FRunFromCMD == Source.FRunFromCMD && FIconIndex == Source.FIconIndex;
}

qint64 TFileExec::WriteToStream(QIODevice &Stream)
{
    // The fields are written in the order ReadFromStream reads them; changing one means changing
    // both.
    qint64 n = StreamIO::WriteStreamString(Stream, FTitle);
    n += StreamIO::WriteStreamString(Stream, FDescription);
    n += StreamIO::WriteStreamString(Stream, FCommad);
    n += StreamIO::WriteStreamString(Stream, FParam);
    n += StreamIO::WriteStreamString(Stream, FHotKeyStr);
    n += StreamIO::WriteUInt32(Stream, FShowCmd);
    n += StreamIO::WriteBool(Stream, FConsoleRedir);
    n += StreamIO::WriteBool(Stream, FRunFromCMD);
    n += StreamIO::WriteInt32(Stream, FIconIndex);
    n += StreamIO::WriteStreamString(Stream, FIconFile);
    n += StreamIO::WriteBool(Stream, FShowUserQuery);
    // While FAdditionalFromRead holds, the raw bytes from the read go back out verbatim, so an
    // untouched list round-trips byte for byte.
    const QByteArray additional = FAdditionalFromRead ? FAdditionalRead : FAdditionalStrParams->URLEncodedINI();
    n += StreamIO::WriteInt32(Stream, qint32(additional.size()));
    n += StreamIO::WriteBytes(Stream, additional);
    SetChanged(false);
    return n;
}

qint64 TFileExec::ReadFromStream(QIODevice &Stream)
{
    const qint64 start = Stream.pos();
    // Fields are assigned directly, so reading sends no per-field change notices; a damaged record
    // throws from BlockRead.
    FTitle = BlockRead::String(Stream, kOwner);
    FDescription = BlockRead::String(Stream, kOwner);
    FCommad = BlockRead::String(Stream, kOwner);
    FParam = BlockRead::String(Stream, kOwner);
    FHotKeyStr = BlockRead::String(Stream, kOwner);
    FShowCmd = BlockRead::UInt32(Stream, kOwner);
    FConsoleRedir = BlockRead::Byte(Stream, kOwner) != 0;
    FRunFromCMD = BlockRead::Byte(Stream, kOwner) != 0;
    FIconIndex = BlockRead::Int32(Stream, kOwner);
    FIconFile = BlockRead::String(Stream, kOwner);
    FShowUserQuery = BlockRead::Byte(Stream, kOwner) != 0;
    // Written in the 8-bit form, but either form reads.
    const qint64 additionalStart = Stream.pos();
    const QString additional = BlockRead::String(Stream, kOwner);
    const qint64 additionalEnd = Stream.pos();
    // Skips the 4-byte length prefix to take the raw body: a string running from offset 100 to 130
    // yields the 26 bytes from 104.
    Stream.seek(additionalStart + 4);
    FAdditionalRead = Stream.read(additionalEnd - additionalStart - 4);
    Stream.seek(additionalEnd);
    FAdditionalStrParams->Clear();
    // The parsed copy serves the accessors, and the raw copy serves the next write.
    FAdditionalStrParams->SetURLEncodedINI(AnsiCodec::ToAnsi(additional));
    // Only the 8-bit form can be written back as it came.
    FAdditionalFromRead = !FAdditionalRead.startsWith("\xFF\xFE");
    // The command is left clean after reading, so a freshly read command counts as saved.
    SetChanged(false);
    return Stream.pos() - start;
}
