/*
 * Checks TValueList, a list of named string values whose names match without regard to case, with
 * an OnChange callback and a ValueChanging hook around edits. The tests cover lookups and change
 * notification, the length-prefixed binary stream form, the URL-encoded INI text form, and $(Name)
 * substitution in Format. They also cover saving to files and to a Registry store, both on demand
 * and on every Add when live update is on. Streamed and ReadBytes run the stream form through
 * in-memory buffers, and ChangeCounter counts OnChange calls.
 */
#include "core/EKorvaneError.h"
#include "core/TValueList.h"
#include "platform/Registry.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::Hex;
using testsupport::ToHex;

namespace {

// Writes the list to memory and checks that the returned byte count matches what reached the
// buffer.
QByteArray Streamed(const TValueList &list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const qint64 written = list.WriteToStream(buffer);
    EXPECT_EQ(written, buffer.data().size());
    return buffer.data();
}

// The bytes are taken by value so the QBuffer reads from a local copy; the result is the number of
// bytes the list consumed.
qint64 ReadBytes(TValueList &list, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return list.ReadFromStream(buffer);
}

// Counts OnChange calls of a list.
struct ChangeCounter
{
    int calls = 0;
    void Attach(TValueList &list)
    {
        // The callback keeps a pointer to this counter, so the counter must stay alive for as long
        // as the list may fire.
        list.SetOnChange([this](TValueList *) { ++calls; });
    }
};

} // namespace

TEST(TValueList, AddKeepsFirstNameAndOverwritesCaseInsensitively)
{
    TValueList list;
    EXPECT_EQ(list.Add(QStringLiteral("Color"), QStringLiteral("1")), 0);
    // Add returns the new entry's index when it appends and -1 when it overwrites an existing
    // name; the stored spelling stays "Color".
    EXPECT_EQ(list.Add(QStringLiteral("color"), QStringLiteral("2")), -1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Names(0), QStringLiteral("Color"));
    EXPECT_EQ(list.Items(QStringLiteral("COLOR")), QStringLiteral("2"));
    // An empty name is refused: nothing is added and -1 comes back.
    EXPECT_EQ(list.Add(QString(), QStringLiteral("x")), -1);
    EXPECT_EQ(list.Count(), 1);
    // Cyrillic names fold through the locale's upper case too.
    list.Add(QStringLiteral("Узел"), QStringLiteral("a"));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("узел")), 1);
}

TEST(TValueList, LookupsByNameAndValue)
{
    TValueList list;
    list.Add(QStringLiteral("a"), QStringLiteral("x"));
    list.Add(QStringLiteral("b"), QString());
    list.Add(QStringLiteral("c"), QStringLiteral("X"));
    EXPECT_EQ(list.Items(QStringLiteral("b")), QString());
    EXPECT_EQ(list.Items(QStringLiteral("missing")), QString());
    EXPECT_EQ(list.IndexOfName(QStringLiteral("b")), 1);
    EXPECT_EQ(list.IndexOfName(QStringLiteral("missing")), -1);
    // Value lookup respects case, unlike name lookup: "X" matches the entry at index 2, not the
    // "x" at index 0.
    EXPECT_EQ(list.IndexOfValue(QStringLiteral("X")), 2);
    EXPECT_EQ(list.IndexOfValue(QStringLiteral("y")), -1);
    list.Delete(0);
    // Deleting by position shifts later entries down, so "c" moves from index 2 to index 1.
    EXPECT_EQ(list.IndexOfName(QStringLiteral("c")), 1);
    EXPECT_EQ(list.IndexOfName(QStringLiteral("a")), -1);
}

TEST(TValueList, OnChangeFiresOnlyWhereDocumented)
{
    TValueList list;
    ChangeCounter counter;
    counter.Attach(list);
    list.Add(QStringLiteral("a"), QStringLiteral("1")); // append
    list.Add(QStringLiteral("A"), QStringLiteral("1")); // same value: no change
    list.Add(QStringLiteral("a"), QStringLiteral("2")); // changed
    list.SetValues(0, QStringLiteral("2"));             // same
    // The first Add appends (1 call). The same value under "A" changes nothing. The new value 2
    // fires (2 calls). Setting 2 again at index 0 is silent.
    EXPECT_EQ(counter.calls, 2);
    list.Add(QStringLiteral("b"), QString());
    list.Add(QStringLiteral("c"), QString());
    counter.calls = 0;
    list.Delete(0);
    EXPECT_EQ(counter.calls, 0) << "Delete by position is silent";
    list.Delete(QStringLiteral("b"));
    EXPECT_EQ(counter.calls, 1);
    list.Delete(QStringLiteral("nothing"));
    EXPECT_EQ(counter.calls, 1);
    list.Clear();
    list.Clear();
    // After the silent Delete(0) and one call for the delete by name, each of the two Clear calls
    // adds one, even on an empty list.
    EXPECT_EQ(counter.calls, 3) << "Clear always fires";
    list.SetObjects(QStringLiteral("o"), nullptr); // adds an entry first
    EXPECT_EQ(counter.calls, 4);
    TValueList source;
    source.Add(QStringLiteral("o"), QStringLiteral("v"));
    source.Add(QStringLiteral("p"), QStringLiteral("w"));
    list.AddValuesFrom(source);
    // Copying from the source changes both of its entries in the list, one call each, taking the
    // count from 4 to 6.
    EXPECT_EQ(counter.calls, 6);
}

TEST(TValueList, ValueChangingSeesOldValueBeforeTheChange)
{
    struct Spy : TValueList
    {
        QStringList calls;
        // The hook runs before the new value is stored, so Items still returns the current value.
        void ValueChanging(const QString &name, const QString &newValue, const QString &oldValue) override
        {
            calls << name + u':' + Items(name) + u':' + newValue + u':' + oldValue;
        }
    } spy;
    spy.Add(QStringLiteral("k"), QStringLiteral("1"));
    spy.Add(QStringLiteral("K"), QStringLiteral("2"));
    spy.SetValues(0, QStringLiteral("3"));
    // The first Add sees an empty current and old value. The overwrite under "K" sees 1 as both.
    // SetValues calls no hook at all.
    EXPECT_EQ(spy.calls, (QStringList{QStringLiteral("k::1:"), QStringLiteral("K:1:2:1")}));
}

TEST(TValueList, SubItemsAndObjectsCreateTheirEntry)
{
    TValueList list;
    EXPECT_EQ(list.SubItems(QStringLiteral("s")), nullptr);
    auto *sub = new TValueList;
    sub->Add(QStringLiteral("x"), QStringLiteral("1"));
    // Setting a sub-list under a missing name adds an entry for it, which is why its index is 0.
    list.SetSubItems(QStringLiteral("s"), sub);
    EXPECT_EQ(list.IndexOfName(QStringLiteral("s")), 0);
    EXPECT_EQ(list.SubItems(QStringLiteral("S")), sub);
    list.SetSubItems(QStringLiteral("s"), new TValueList); // the old one stays owned
    EXPECT_NE(list.SubItems(QStringLiteral("s")), sub);
    QObject object;
    list.SetObjects(QStringLiteral("o"), &object);
    EXPECT_EQ(list.Objects(QStringLiteral("O")), &object);
    EXPECT_EQ(list.Objects(QStringLiteral("none")), nullptr);
    // Assign copies values only.
    TValueList copy;
    // Assign copies names and values but leaves sub-lists and objects behind, so both entries
    // exist with null pointers.
    copy.Assign(list);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.SubItems(QStringLiteral("s")), nullptr);
    EXPECT_EQ(copy.Objects(QStringLiteral("o")), nullptr);
}

TEST(TValueList, StreamFormBytes)
{
    TValueList empty;
    // An empty list streams as four bytes. The byte strings are compared as hex text so that a
    // failure prints readably.
    EXPECT_EQ(ToHex(Streamed(empty)), ToHex(Hex("00 00 00 00")));
    TValueList one;
    one.Add(QStringLiteral("a"), QString());
    EXPECT_EQ(ToHex(Streamed(one)), ToHex(Hex("01 00 00 00 04 00 00 00 FF FE 61 00 02 00 00 00 FF FE")));

    TValueList back;
    // Reading the same bytes consumes all 18 and gives back the one entry with its empty value.
    EXPECT_EQ(ReadBytes(back, Hex("01 00 00 00 04 00 00 00 FF FE 61 00 02 00 00 00 FF FE")), 18);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Names(0), QStringLiteral("a"));
    EXPECT_EQ(back.Values(0), QString());
}

TEST(TValueList, StreamRoundTripsAndKeepsDuplicates)
{
    TValueList list;
    list.Add(QStringLiteral("Имя"), QStringLiteral("значение\r\nвторая строка"));
    list.Add(QStringLiteral("x"), QString(QChar(0xD800))); // a lone surrogate survives
    TValueList back;
    // The stale entry must be gone after reading, since reading replaces the list's content.
    back.Add(QStringLiteral("stale"), QStringLiteral("gone"));
    const QByteArray bytes = Streamed(list);
    // Reading consumes exactly what was written; the multi-line value and the lone surrogate come
    // back unchanged.
    EXPECT_EQ(ReadBytes(back, bytes), bytes.size());
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(QStringLiteral("имя")), list.Values(0));
    EXPECT_EQ(back.Values(1), list.Values(1));

    // Same name twice (only the stream can do that): both kept, the later one found.
    TValueList dup;
    ChangeCounter counter;
    counter.Attach(dup);
    ReadBytes(dup, Hex("02 00 00 00"
                       "04 00 00 00 FF FE 6E 00  04 00 00 00 FF FE 31 00"
                       "03 00 00 00 4E 00 00     04 00 00 00 FF FE 32 00"));
    EXPECT_EQ(dup.Count(), 2);
    EXPECT_EQ(dup.Names(1), QString::fromLatin1("N\0\0", 3)); // ANSI bytes, no mark
    EXPECT_EQ(counter.calls, 1) << "only the Clear before reading";
    ReadBytes(dup, Hex("02 00 00 00"
                       "04 00 00 00 FF FE 6E 00  04 00 00 00 FF FE 31 00"
                       "04 00 00 00 FF FE 4E 00  04 00 00 00 FF FE 32 00"));
    EXPECT_EQ(dup.Count(), 2);
    // The stream holds the name twice. Reading keeps both entries, and a name lookup finds the
    // later value.
    EXPECT_EQ(dup.Items(QStringLiteral("n")), QStringLiteral("2"));
}

TEST(TValueList, DamagedStreamsReadWhatIsThere)
{
    struct Case
    {
        const char *what;
        const char *bytes;
        qint64 consumed;
        int count;
    } cases[] = {
        {"count cut short", "01 00 00", 3, 0},
        {"negative count", "FF FF FF FF 04 00 00 00 FF FE 61 00", 4, 0},
        {"huge count, one entry", "FF FF FF 7F 04 00 00 00 FF FE 61 00 02 00 00 00 FF FE", 18, 1},
        {"value missing", "02 00 00 00 04 00 00 00 FF FE 61 00", 12, 1},
        {"name length past the end", "01 00 00 00 FF FF FF 70 FF FE 61 00", 12, 1},
        {"value length cut short", "01 00 00 00 04 00 00 00 FF FE 61 00 02 00", 14, 1},
    };
    // Each damaged input must stop cleanly. The consumed count shows how far reading got, and only
    // entries read in full are kept. A negative count reads no entries, and a huge count stops at
    // the end of the data after the one complete entry.
    for (const Case &c : cases) {
        TValueList list;
        EXPECT_EQ(ReadBytes(list, Hex(c.bytes)), c.consumed) << c.what;
        EXPECT_EQ(list.Count(), c.count) << c.what;
    }
}

// Values are percent-encoded as UTF-8 with a space as '+'. The characters '/' and '-' are escaped,
// while letters, digits and '_' are not. Each entry ends with CR LF, and a non-ASCII name is
// written unescaped.
TEST(TValueList, UrlEncodedIniText)
{
    TValueList list;
    list.Add(QStringLiteral("k"), QStringLiteral("a b/ж"));
    EXPECT_EQ(list.URLEncodedINI(), QByteArray("k=a+b%2F%D0%B6\r\n"));
    list.Add(QStringLiteral("Имя"), QStringLiteral("x_Y-9"));
    EXPECT_EQ(list.URLEncodedINI(), QByteArray("k=a+b%2F%D0%B6\r\n\xC8\xEC\xFF=x_Y%2D9\r\n"));

    struct Case
    {
        QByteArray text;
        QString name;
        QString value;
    } cases[] = {
        {"k=a+b%2F%D0%B6\r\n", QStringLiteral("k"), QStringLiteral("a b/ж")},
        {"x=50%", QStringLiteral("x"), QStringLiteral("50")},
        {"x=5%4", QStringLiteral("x"), QStringLiteral("5")},
        {"a=b=c", QStringLiteral("a"), QStringLiteral("b=c")},
        {"a=%d0%b6", QStringLiteral("a"), QStringLiteral("ж")},
        {"no equals sign\nn=1", QStringLiteral("n"), QStringLiteral("1")},
        {"\xC8\xEC\xFF=\xE6", QStringLiteral("Имя"), QStringLiteral("ж")}, // hand-written ANSI
        {"e=", QStringLiteral("e"), QString()},
    };
    // Each text parses to one entry. A '%' without two hex digits at the end is dropped, and only
    // the first '=' splits. Hex digits may be lower case, a line without '=' is skipped, and
    // unescaped high bytes are read as single-byte text.
    for (const Case &c : cases) {
        TValueList parsed;
        parsed.SetURLEncodedINI(c.text);
        ASSERT_EQ(parsed.Count(), 1) << c.text.constData();
        EXPECT_EQ(parsed.Names(0), c.name) << c.text.constData();
        EXPECT_EQ(parsed.Values(0), c.value) << c.text.constData();
    }

    // Lines end with CR LF, CR or LF; parsing adds without clearing.
    TValueList merged;
    merged.Add(QStringLiteral("keep"), QStringLiteral("1"));
    merged.Add(QStringLiteral("a"), QStringLiteral("old"));
    // a, b and c are read, the empty line is skipped, and "=4" is dropped because Add refuses an
    // empty name. "keep" survives and "a" is overwritten, so four entries remain.
    merged.SetURLEncodedINI("a=1\rb=2\r\nc=3\n\n=4");
    EXPECT_EQ(merged.Count(), 4);
    EXPECT_EQ(merged.Items(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(merged.Items(QStringLiteral("c")), QStringLiteral("3"));
}

TEST(TValueList, UrlEncodedIniBadEscapeRaisesAndKeepsEarlierEntries)
{
    TValueList list;
    // The bad escape on the second line raises EKorvaneError; the first entry stays and the third
    // line is never read.
    EXPECT_THROW(list.SetURLEncodedINI("a=1\nb=%zz\nc=3"), EKorvaneError);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(QStringLiteral("a")), QStringLiteral("1"));
    // "%4g" fails too: both characters after '%' must be hex digits.
    EXPECT_THROW(list.SetURLEncodedINI("d=%4g"), EKorvaneError);
}

TEST(TValueList, Format)
{
    TValueList list;
    list.Add(QStringLiteral("Name"), QStringLiteral("pc1"));
    struct Case
    {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("Host $(Name): $(Missing), $5, $()."), QStringLiteral("Host pc1: $(Missing), $5, .")},
        {QStringLiteral("$(name"), QStringLiteral("pc1")},
        {QStringLiteral("$(nope"), QStringLiteral("$(nope)")},
        {QStringLiteral("cost $"), QStringLiteral("cost $")},
        {QStringLiteral("$$(NAME)$"), QStringLiteral("$pc1$")},
    };
    // Format swaps $(Name) for the value found without case and leaves unknown names in place. A
    // '$' not followed by '(' stays, and "$()" turns into nothing. An unclosed reference at the
    // end is still looked up, and a missing name is written back with its closing parenthesis.
    for (const Case &c : cases)
        EXPECT_EQ(list.Format(c.in), c.out) << c.in.toStdString();
}

TEST(TValueList, FilesInStreamAndUrlEncodedForm)
{
    QTemporaryDir dir;
    const QString streamFile = dir.filePath(QStringLiteral("list.bin"));
    const QString iniFile = dir.filePath(QStringLiteral("list.ini"));
    TValueList list;
    list.Add(QStringLiteral("a"), QStringLiteral("1 2"));
    list.Add(QStringLiteral("b"), QStringLiteral("ж"));
    // The file form agrees with the in-memory stream byte for byte, both on write and on read.
    EXPECT_EQ(list.WriteToFile(streamFile), Streamed(list).size());
    TValueList back;
    EXPECT_EQ(back.ReadFromFile(streamFile), Streamed(list).size());
    EXPECT_EQ(Streamed(back), Streamed(list));

    list.SaveAsURLEncodedINI(iniFile);
    TValueList ini;
    ini.Add(QStringLiteral("stale"), QString());
    // Loading the INI file replaces the content, unlike SetURLEncodedINI, so the stale entry is
    // gone and the two texts match.
    ini.LoadAsURLEncodedINI(iniFile);
    EXPECT_EQ(ini.URLEncodedINI(), list.URLEncodedINI());

    // A missing file raises EKorvaneError for both forms.
    EXPECT_THROW(back.ReadFromFile(dir.filePath(QStringLiteral("missing"))), EKorvaneError);
    EXPECT_THROW(ini.LoadAsURLEncodedINI(dir.filePath(QStringLiteral("missing"))), EKorvaneError);
}

TEST(TValueList, RegistryForm)
{
    QTemporaryDir dir;
    Registry store(dir.path());
    const QString key = QStringLiteral("Software\\Test\\list");
    store.WriteDWord(key, QStringLiteral("number"), 7);
    store.WriteString(key, QStringLiteral("text"), QStringLiteral("hello"));
    store.WriteString(key, QStringLiteral("kept"), QStringLiteral("old"));

    TValueList list;
    list.SetRegistryStore(&store);
    // An absent key returns false and leaves the list alone.
    EXPECT_FALSE(list.ReadFromReg(QStringLiteral("Software\\Test\\absent")));
    list.Add(QStringLiteral("mine"), QStringLiteral("1"));
    // Reading an existing key adds its string values to what the list already holds: "mine",
    // "text" and "kept" make three.
    EXPECT_TRUE(list.ReadFromReg(key));
    EXPECT_EQ(list.Count(), 3) << "strings added, the DWORD ignored, nothing cleared";
    EXPECT_EQ(list.IndexOfName(QStringLiteral("number")), -1);
    EXPECT_EQ(list.Items(QStringLiteral("TEXT")), QStringLiteral("hello"));

    TValueList out;
    out.SetRegistryStore(&store);
    out.SetDefRegKey(key);
    out.Add(QStringLiteral("text"), QStringLiteral("new"));
    // WriteToReg writes the list's values under DefRegKey and leaves the key's other values in
    // place.
    EXPECT_TRUE(out.WriteToReg());
    QString value;
    EXPECT_TRUE(store.ReadString(key, QStringLiteral("text"), value));
    EXPECT_EQ(value, QStringLiteral("new"));
    EXPECT_TRUE(store.ReadString(key, QStringLiteral("kept"), value)) << "values not in the list stay";
    out.Add(QStringLiteral("second"), QStringLiteral("2"));
    EXPECT_TRUE(out.WriteToReg());
    // A second store opened on the same folder sees the write, so WriteToReg reaches the file and
    // not only the first store's memory.
    Registry reopened(dir.path());
    EXPECT_TRUE(reopened.ReadString(key, QStringLiteral("second"), value)) << "the whole list reached the file";
    EXPECT_EQ(value, QStringLiteral("2"));
}

TEST(TValueList, LiveUpdateWritesEveryAddButNotDeletes)
{
    QTemporaryDir dir;
    Registry store(dir.path());
    const QString key = QStringLiteral("Software\\Test\\live");
    TValueList list;
    list.SetRegistryStore(&store);
    list.SetDefRegKey(key);
    list.Add(QStringLiteral("off"), QStringLiteral("1"));
    EXPECT_FALSE(store.KeyExists(key)) << "live update is off by default";
    list.SetLiveRegUpdate(true);
    list.Add(QStringLiteral("a"), QStringLiteral("1"));
    // Changing a value by index does not write through, and Delete removes nothing from the store,
    // so the stored "a" stays 1.
    list.SetValues(0, QStringLiteral("changed without Add"));
    list.Delete(QStringLiteral("a"));
    QString value;
    EXPECT_TRUE(store.ReadString(key, QStringLiteral("a"), value));
    EXPECT_EQ(value, QStringLiteral("1"));
    EXPECT_FALSE(store.ReadString(key, QStringLiteral("off"), value));

    // Reading the key back does not write through.
    TValueList reader;
    reader.SetRegistryStore(&store);
    reader.SetDefRegKey(QStringLiteral("Software\\Test\\other"));
    reader.SetLiveRegUpdate(true);
    // Loading from another key does not write to the reader's own key, and it leaves live update
    // switched on.
    EXPECT_TRUE(reader.ReadFromReg(key));
    EXPECT_TRUE(reader.LiveRegUpdate());
    EXPECT_FALSE(store.KeyExists(QStringLiteral("Software\\Test\\other")));
}
