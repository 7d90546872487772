/*
 * Keeps an ordered list of named text entries, each owned through a unique_ptr in FList, with a
 * lazily rebuilt hash from upper-cased name to index for lookups. Add and the value setters go
 * through ValueChanging, which can write through to the registry, and then through Changed, which
 * calls the OnChange handler. The list converts to and from four external forms: a binary stream
 * of a count and name/value stream strings, a file holding that stream, a registry key, and
 * URL-encoded INI text. Loading from a stream appends raw entries and skips both hooks.
 */
#include "TValueList.h"

#include "AnsiCodec.h"
#include "EKorvaneError.h"
#include "StreamIO.h"
#include "platform/Registry.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

namespace {

// Names compare case-insensitively through the user's locale upper case.
QString HashKey(const QString &name) { return name.toUpper(); }

// Smallest stream entry: two 4-byte string lengths.
constexpr qint64 kMinEntryBytes = 8;

// Only ASCII letters, digits and underscore pass unescaped; even '-' and '.' become %XX.
bool IsUnreservedByte(uchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Each UTF-8 byte becomes itself, '+' for a space, or %XX in upper-case hex. For example, "a b/é"
// gives "a+b%2F%C3%A9". The reserve of three times the size covers the case where every byte is
// escaped.
QByteArray EncodeValue(const QString &value)
{
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() * 3);
    for (char ch : utf8) {
        const uchar c = uchar(ch);
        if (IsUnreservedByte(c)) {
            out.append(ch);
        } else if (c == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(kHex[c >> 4]);
            out.append(kHex[c & 0x0F]);
        }
    }
    return out;
}

// Text that is not UTF-8 (a hand-edited file in the ANSI code page) is read as ANSI
// rather than turned into replacement characters.
QString Utf8OrAnsi(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    // The round-trip check keeps text whose bytes really contained an encoded U+FFFD, rather than
    // treating it as ANSI.
    if (!text.contains(QChar::ReplacementCharacter) || QString(text).toUtf8() == bytes)
        return text;
    return AnsiCodec::FromAnsi(bytes);
}

QString DecodeValue(const QByteArray &raw)
{
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '+') {
            bytes.append(' ');
        } else if (c == '%') {
            // A '%' with fewer than two characters after it ends decoding, and the rest of the
            // value is dropped.
            if (i + 2 >= raw.size())
                break;
            const int hi = HexDigit(raw[i + 1]);
            const int lo = HexDigit(raw[i + 2]);
            if (hi < 0 || lo < 0)
                throw EKorvaneError(QStringLiteral("'$%1' is not a valid integer value")
                                        .arg(AnsiCodec::FromAnsi(raw.mid(i + 1, 2))));
            bytes.append(char(hi << 4 | lo));
            i += 2;
        } else {
            bytes.append(c);
        }
    }
    return Utf8OrAnsi(bytes);
}

// CR, LF and CRLF each end a line. A final terminator adds no empty line, but blank lines in
// between are kept: "a\r\n\nb" gives "a", "" and "b".
QList<QByteArray> SplitLines(const QByteArray &text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

[[noreturn]] void RaiseFileError(const char *what, const QString &fileName, const QString &reason)
{
    throw EKorvaneError(QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), fileName, reason));
}

// QSaveFile writes to a temporary file and replaces the target only when commit succeeds. A failed
// write makes commit fail, so the old file stays whole.
void SaveWhole(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        RaiseFileError("Cannot create file", fileName, file.errorString());
    file.write(bytes);
    if (!file.commit())
        RaiseFileError("Cannot create file", fileName, file.errorString());
}

} // namespace

TValueList::TValueList() = default;

TValueList::~TValueList()
{
    // Destruction must not call back into an owner that is itself being destroyed.
    FOnChange = nullptr;
    Clear();
}

void TValueList::Changed()
{
    if (FOnChange)
        FOnChange(this);
}

// Every registry access goes through here, so a list given its own store never touches the shared
// instance.
Registry &TValueList::Store() const { return FRegistry ? *FRegistry : Registry::Instance(); }

void TValueList::RebuildHash() const
{
    FHash.clear();
    FHash.reserve(qsizetype(FList.size()));
    for (int i = 0; i < int(FList.size()); ++i)
        FHash.insert(HashKey(FList[size_t(i)]->Name), i); // later duplicates win
    FHashValid = true;
}

void TValueList::AppendRaw(const QString &name, const QString &value)
{
    auto entry = std::make_unique<TValueListString>();
    entry->Name = name;
    entry->Value = value;
    FList.push_back(std::move(entry));
    // While the hash is invalid, the insert is skipped; the next lookup rebuilds it from the whole
    // list.
    if (FHashValid)
        FHash.insert(HashKey(name), int(FList.size()) - 1);
}

TValueList::TValueListString *TValueList::Entry(const QString &name) const
{
    const int index = IndexOfName(name);
    return index < 0 ? nullptr : FList[size_t(index)].get();
}

TValueList::TValueListString &TValueList::EnsureEntry(const QString &name)
{
    // Add refuses an empty name and returns -1, so Entry then finds nothing and the throw below is
    // reached.
    if (IndexOfName(name) < 0)
        Add(name, QString());
    TValueListString *entry = Entry(name);
    if (!entry)
        throw EKorvaneError(QStringLiteral("Value list: an entry needs a name"));
    return *entry;
}

int TValueList::Add(const QString &name, const QString &value)
{
    if (name.isEmpty())
        return -1;
    const int index = IndexOfName(name);
    if (index >= 0) {
        // An existing name is updated in place and the call returns -1 as for a refusal. Only a
        // new entry returns its index.
        ValueChanging(name, value, FList[size_t(index)]->Value);
        SetValues(index, value);
        return -1;
    }
    ValueChanging(name, value, QString());
    AppendRaw(name, value);
    Changed();
    return int(FList.size()) - 1;
}

int TValueList::Count() const { return int(FList.size()); }

QString TValueList::Names(int index) const
{
    return index >= 0 && index < Count() ? FList[size_t(index)]->Name : QString();
}

QString TValueList::Values(int index) const
{
    return index >= 0 && index < Count() ? FList[size_t(index)]->Value : QString();
}

void TValueList::SetValues(int index, const QString &value)
{
    if (index < 0 || index >= Count())
        return;
    QString &current = FList[size_t(index)]->Value;
    // Changed() fires only for a real change, so setting the same text again notifies no one.
    if (current == value)
        return;
    current = value;
    Changed();
}

QString TValueList::Items(const QString &name) const
{
    const TValueListString *entry = Entry(name);
    // A missing name and an empty value both give an empty string.
    return entry ? entry->Value : QString();
}

void TValueList::SetItems(const QString &name, const QString &value) { Add(name, value); }

TValueList *TValueList::SubItems(const QString &name) const
{
    const TValueListString *entry = Entry(name);
    return entry ? entry->SubItem.get() : nullptr;
}

void TValueList::SetSubItems(const QString &name, TValueList *list)
{
    // The list is owned from the start, so it is freed if EnsureEntry throws for an empty name.
    std::unique_ptr<TValueList> owned(list);
    TValueListString &entry = EnsureEntry(name);
    // Releasing here stops the same list from being owned twice and freed twice.
    if (entry.SubItem.get() == list) {
        owned.release();
        return;
    }
    if (entry.SubItem)
        entry.ReplacedSubItems.push_back(std::move(entry.SubItem));
    entry.SubItem = std::move(owned);
}

QObject *TValueList::Objects(const QString &name) const
{
    const TValueListString *entry = Entry(name);
    return entry ? entry->_Object : nullptr;
}

// The object is only referenced; the entry never deletes it.
void TValueList::SetObjects(const QString &name, QObject *object) { EnsureEntry(name)._Object = object; }

int TValueList::IndexOfName(const QString &name) const
{
    // An empty list answers at once, without building the hash.
    if (FList.empty())
        return -1;
    if (!FHashValid)
        RebuildHash();
    return FHash.value(HashKey(name), -1);
}

int TValueList::IndexOfValue(const QString &value) const
{
    // A linear scan with exact, case-sensitive comparison; the first matching index wins.
    for (int i = 0; i < Count(); ++i)
        if (FList[size_t(i)]->Value == value)
            return i;
    return -1;
}

void TValueList::Delete(const QString &name)
{
    const int index = IndexOfName(name);
    if (index < 0)
        return;
    // The index overload itself does not call Changed(); only this name overload does.
    Delete(index);
    Changed();
}

void TValueList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Take the entry out first: its sub-list may report back while it is freed.
    std::unique_ptr<TValueListString> entry = std::move(FList[size_t(index)]);
    FList.erase(FList.begin() + index);
    // Every entry after the removed one has shifted down by one, so the stored indexes are stale.
    InvalidateHash();
}

void TValueList::Clear()
{
    std::vector<std::unique_ptr<TValueListString>> old;
    // Swapping first makes the list already empty while the old entries, and their sub-lists, are
    // destroyed.
    old.swap(FList);
    FHash.clear();
    // An empty hash matches an empty list, so it counts as valid.
    FHashValid = true;
    old.clear();
    Changed();
}

void TValueList::Assign(const TValueList &source)
{
    // Clearing would also empty the source, so self-assignment does nothing.
    if (&source == this)
        return;
    Clear();
    AddValuesFrom(source);
}

void TValueList::AddValuesFrom(const TValueList &source)
{
    if (&source == this)
        return;
    for (const auto &entry : source.FList)
        Add(entry->Name, entry->Value);
}

QString TValueList::Format(const QString &formatStr) const
{
    QString out;
    out.reserve(formatStr.size());
    const qsizetype n = formatStr.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = formatStr[i];
        // Anything other than "$(" is copied as it is, including a trailing '$'.
        if (c != u'$' || i + 1 >= n || formatStr[i + 1] != u'(') {
            out.append(c);
            ++i;
            continue;
        }
        const qsizetype start = i + 2;
        qsizetype close = formatStr.indexOf(u')', start);
        // With no ')', the name runs to the end. An unknown "$(abc" is then written back as
        // "$(abc)".
        if (close < 0)
            close = n;
        const QString name = formatStr.mid(start, close - start);
        i = close + 1;
        // An empty "$()" is dropped from the output.
        if (name.isEmpty())
            continue;
        const int index = IndexOfName(name);
        // For example, with X = 1, "a$(X)b" gives "a1b", while "$(Y)" for an unknown Y stays as
        // written.
        if (index >= 0)
            out.append(FList[size_t(index)]->Value);
        else
            out.append(QStringLiteral("$(") + name + u')');
    }
    return out;
}

qint64 TValueList::WriteToStream(QIODevice &stream) const
{
    qint64 written = StreamIO::WriteInt32(stream, qint32(FList.size()));
    for (const auto &entry : FList) {
        written += StreamIO::WriteStreamString(stream, entry->Name);
        written += StreamIO::WriteStreamString(stream, entry->Value);
    }
    return written;
}

qint64 TValueList::ReadFromStream(QIODevice &stream)
{
    // Reading replaces the whole list, and Clear() notifies once even if nothing follows.
    Clear();
    qint32 count = 0;
    qint64 consumed = StreamIO::ReadInt32(stream, count);
    // A short read of the count, or a count of zero or less, leaves the list empty.
    if (consumed < 4 || count <= 0)
        return consumed;
    // A count larger than the bytes left can hold is damage, not a reason to reserve.
    const qint64 plausible = StreamIO::BytesLeft(stream) / kMinEntryBytes;
    // For example, a count of 1,000,000 with 80 bytes left reserves only 10 entries.
    FList.reserve(size_t(qMin<qint64>(count, plausible)));
    // The hash is marked invalid so AppendRaw skips its per-entry inserts, and one rebuild happens
    // at the first lookup.
    InvalidateHash();
    for (qint32 i = 0; i < count; ++i) {
        QString name;
        QString value;
        const qint64 nameBytes = StreamIO::ReadStreamString(stream, name);
        if (nameBytes == 0)
            break; // the stream has ended: the rest of the count does not exist
        consumed += nameBytes;
        consumed += StreamIO::ReadStreamString(stream, value);
        // AppendRaw keeps duplicate names as they are in the stream and calls neither
        // ValueChanging nor Changed.
        AppendRaw(name, value);
    }
    return consumed;
}

qint64 TValueList::WriteToFile(const QString &fileName) const
{
    QBuffer buffer;
    // The stream is built in memory so the file is written and committed in one piece.
    buffer.open(QIODevice::WriteOnly);
    const qint64 written = WriteToStream(buffer);
    SaveWhole(fileName, buffer.data());
    return written;
}

qint64 TValueList::ReadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseFileError("Cannot open file", fileName, file.errorString());
    return ReadFromStream(file);
}

bool TValueList::WriteToReg(const QString &key) const
{
    // An empty key means the list's default key.
    const QString path = key.isEmpty() ? FDefRegKey : key;
    Registry &store = Store();
    if (!store.CreateKey(path))
        return false;
    bool ok = true;
    store.BeginBatch();
    for (const auto &entry : FList)
        ok = store.WriteString(path, entry->Name, entry->Value) && ok;
    // EndBatch() is evaluated first, so the batch is always closed.
    return store.EndBatch() && ok;
}

bool TValueList::ReadFromReg(const QString &key)
{
    const QString path = key.isEmpty() ? FDefRegKey : key;
    const bool live = FLiveRegUpdate;
    // Live update is turned off, so Add does not write each value back to the key it was just read
    // from. Restore puts the flag back on every exit, including a throw.
    FLiveRegUpdate = false;
    struct Restore
    {
        TValueList *list;
        bool live;
        ~Restore() { list->FLiveRegUpdate = live; }
    } restore{this, live};
    const Registry &store = Store();
    if (!store.KeyExists(path))
        return false;
    for (const QString &name : store.ValueNames(path)) {
        QString value;
        // Only string values are taken. Existing entries are kept, and matching names are
        // overwritten.
        if (store.Type(path, name) == Registry::ValueType::String && store.ReadString(path, name, value))
            Add(name, value);
    }
    return true;
}

void TValueList::SaveAsURLEncodedINI(const QString &fileName) const { SaveWhole(fileName, URLEncodedINI()); }

void TValueList::LoadAsURLEncodedINI(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseFileError("Cannot open file", fileName, file.errorString());
    // The list is cleared only after the file opens, so a failed open leaves it unchanged.
    Clear();
    SetURLEncodedINI(file.readAll());
}

QByteArray TValueList::URLEncodedINI() const
{
    QByteArray out;
    for (const auto &entry : FList) {
        out += AnsiCodec::ToAnsi(entry->Name);
        out += '=';
        out += EncodeValue(entry->Value);
        // Names are written as ANSI without escaping, and each line ends with CRLF.
        out += "\r\n";
    }
    return out;
}

void TValueList::SetURLEncodedINI(const QByteArray &text)
{
    for (const QByteArray &line : SplitLines(text)) {
        // The split is at the first '='. Encoded values never contain a bare '='.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QString name = AnsiCodec::FromAnsi(line.left(eq));
        Add(name, DecodeValue(line.mid(eq + 1)));
    }
}

void TValueList::ValueChanging(const QString &name, const QString &newValue, const QString &oldValue)
{
    Q_UNUSED(oldValue);
    // Write-through needs both the flag and a default key. It is called before the list changes,
    // so it also runs when the value stays the same.
    if (!FLiveRegUpdate || FDefRegKey.isEmpty())
        return;
    Store().WriteString(FDefRegKey, name, newValue); // a store that cannot be written is skipped
}
