/*
 * Checks the binary command record, its text short form, and the command list that frames records.
 * Records are built by hand with StreamIO writers in field order. Each is read through a QBuffer
 * with ReadFromStream and written back to compare bytes. ReadFromStream returns the bytes it
 * consumed, so trailing bytes must stay unread. The short form is CRLF-separated key=value text:
 * ShortFormatStr produces it and the string constructor of TFileExec parses it. The list tests
 * cover the mark-and-count framing, keeping the list intact on bad input, and merging another list
 * with AppendFrom.
 */
#include "TestSupport.h"

#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"

#include <QBuffer>

#include <gtest/gtest.h>

using testsupport::Hex;

namespace {

using testsupport::Written;

// Each helper returns exactly the bytes its StreamIO writer produces, so expected records use the
// reader's own encodings: Utf16 for wide strings, Ansi for the eight-bit form.
QByteArray Utf16(const QString &text) { return Written([&](QIODevice &s) { StreamIO::WriteStreamString(s, text); }); }
QByteArray Ansi(const QString &text) { return Written([&](QIODevice &s) { StreamIO::WriteStreamAnsiString(s, text); }); }
QByteArray Int32(qint32 v) { return Written([&](QIODevice &s) { StreamIO::WriteInt32(s, v); }); }

// Lays out a full record in read order: title, description, command, parameters and hot key as
// wide strings. Then come raw fixed-width fields, the icon index, the icon file and one more raw
// byte, and last the caller's additional-settings string.
QByteArray CommandRecord(const QByteArray &additional)
{
    return Utf16(QStringLiteral("Пинг")) + Utf16(QStringLiteral("Пинг узла")) + Utf16(QStringLiteral("ping")) +
           Utf16(QStringLiteral("-t $(IP)")) + Utf16(QStringLiteral("Ctrl+Alt+P")) + Hex("03 01 00 00") +
           Hex("01 00") + Int32(-5) + Utf16(QStringLiteral("12")) + Hex("01") + additional;
}

// Takes the bytes by value because QBuffer needs a non-const array; the result is ReadFromStream's
// count of bytes consumed.
qint64 ReadFrom(QByteArray bytes, TFileExec &exec)
{
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    return exec.ReadFromStream(b);
}

} // namespace

TEST(CommandRecord, ReadsEveryFieldAndWritesTheSameBytes)
{
    // The additional settings carry a percent-escaped UTF-8 user query, which must come back as
    // decoded text.
    const QByteArray record = CommandRecord(Ansi(QStringLiteral("UserQuery=%D0%94%D0%B0\r\n")));
    TFileExec exec;
    // The trailing "tail" must stay unread, so the returned count equals the record alone.
    ASSERT_EQ(ReadFrom(record + "tail", exec), record.size());
    EXPECT_EQ(exec.Title(), QStringLiteral("Пинг"));
    EXPECT_EQ(exec.Description(), QStringLiteral("Пинг узла"));
    EXPECT_EQ(exec.Command(), QStringLiteral("ping"));
    EXPECT_EQ(exec.Param(), QStringLiteral("-t $(IP)"));
    EXPECT_EQ(exec.HotKey(), QStringLiteral("Ctrl+Alt+P"));
    EXPECT_EQ(exec.ShowCmd(), 3);
    EXPECT_TRUE(exec.TabRedirect());
    EXPECT_TRUE(exec.ConsoleRedir());
    EXPECT_FALSE(exec.RunFromCMD());
    EXPECT_EQ(exec.IconIndex(), -5);
    EXPECT_EQ(exec.IconFile(), QStringLiteral("12"));
    EXPECT_TRUE(exec.ShowUserQuery());
    EXPECT_EQ(exec.UserQuery(), QStringLiteral("Да"));
    // Reading alone must not mark the command as changed.
    EXPECT_FALSE(exec.Changed());
    // Hex strings make a mismatch readable; writing must reproduce the input byte for byte,
    // eight-bit settings form included.
    EXPECT_EQ(testsupport::ToHex(Written([&](QIODevice &s) { exec.WriteToStream(s); })), testsupport::ToHex(record));
}

TEST(CommandRecord, AdditionalSettingsReadInEitherFormAndWriteEightBit)
{
    TFileExec exec;
    // The settings string here is in the wide form, which the reader also accepts.
    ReadFrom(CommandRecord(Utf16(QStringLiteral("CapWNDClass=Notepad\r\n"))), exec);
    EXPECT_EQ(exec.CapWNDClass(), QStringLiteral("Notepad"));
    // Writing always uses the eight-bit form, so the output equals a record built with Ansi, not
    // the input.
    EXPECT_EQ(Written([&](QIODevice &s) { exec.WriteToStream(s); }),
              CommandRecord(Ansi(QStringLiteral("CapWNDClass=Notepad\r\n"))));
    // A Cyrillic query set after reading must survive the eight-bit write next to the earlier
    // setting, as the round trip below checks.
    exec.SetUserQuery(QStringLiteral("Точно?"));
    EXPECT_TRUE(exec.Changed());
    TFileExec back;
    ReadFrom(Written([&](QIODevice &s) { exec.WriteToStream(s); }), back);
    EXPECT_EQ(back.UserQuery(), QStringLiteral("Точно?"));
    EXPECT_EQ(back.CapWNDClass(), QStringLiteral("Notepad"));
}

TEST(CommandRecord, CutRecordsAreDamage)
{
    const QByteArray record = CommandRecord(Ansi(QString()));
    // Cuts at the start, after three bytes, after twenty bytes and one byte short of the end; each
    // must throw rather than leave a partly read command.
    for (qsizetype cut : {qsizetype(0), qsizetype(3), qsizetype(20), record.size() - 1}) {
        TFileExec exec;
        EXPECT_THROW(ReadFrom(record.left(cut), exec), EKorvaneError) << cut;
    }
}

TEST(CommandShortForm, CarriesTheRunFieldsOnly)
{
    TFileExec exec;
    // Title and hot key are set only to show that the short form leaves them out.
    exec.SetTitle(QStringLiteral("не в короткой форме"));
    exec.SetHotKey(QStringLiteral("F5"));
    exec.SetCommand(QStringLiteral("http://$(IP)/a b"));
    exec.SetParam(QStringLiteral("$(Host)&x=1"));
    exec.SetShowCmd(TFileExec::ssMaximized);
    exec.SetTabRedirect(true);
    exec.SetRunFromCMD(true);
    exec.SetCapWNDClass(QStringLiteral("Класс=1"));
    const QString shortForm = exec.ShortFormatStr();
    EXPECT_TRUE(shortForm.startsWith(QStringLiteral("Commad=")));
    // ShowCmd in the text is the whole show field as a decimal number, here 259, from which the
    // reader recovers both ShowCmd 3 and the tab redirect flag.
    EXPECT_TRUE(shortForm.contains(QStringLiteral("\r\nShowCmd=259\r\n")));

    // Fields the short form does not carry stay empty or false after parsing.
    TFileExec back(nullptr, shortForm);
    EXPECT_EQ(back.Command(), exec.Command());
    EXPECT_EQ(back.Param(), exec.Param());
    EXPECT_EQ(back.ShowCmd(), 3);
    EXPECT_TRUE(back.TabRedirect());
    EXPECT_TRUE(back.RunFromCMD());
    EXPECT_FALSE(back.ConsoleRedir());
    // A value holding '=' must come back whole.
    EXPECT_EQ(back.CapWNDClass(), QStringLiteral("Класс=1"));
    EXPECT_TRUE(back.Title().isEmpty());
    EXPECT_TRUE(back.HotKey().isEmpty());
}

TEST(CommandShortForm, EdgeCases)
{
    // show is the expected ShowField and console the expected ConsoleRedir; command is empty where
    // the whole text must be rejected.
    struct Case
    {
        const char *what;
        QString text;
        QString command; // expected
        quint32 show;
        bool console;
    };
    // Only five entries: the parser needs a sixth, so this text alone is rejected and sets
    // nothing.
    const QString five = QStringLiteral("Commad=a\r\nParam=b\r\nConsoleRedir=1\r\nRunFromCMD=1\r\nShowCmd=2\r\n");
    const Case cases[] = {
        {"five entries set nothing", five, QString(), 0, false},
        {"six entries set all", five + QStringLiteral("ShowUserQuery=0\r\n"), QStringLiteral("a"), 2, true},
        {"missing show field is all ones",
         QStringLiteral("Commad=a\r\nParam=b\r\nConsoleRedir=1\r\nRunFromCMD=1\r\nX=1\r\nShowUserQuery=0\r\n"),
         QStringLiteral("a"), 0xFFFFFFFFu, true},
        {"show field not a number", QStringLiteral("Commad=a\r\nParam=\r\nConsoleRedir=true\r\nRunFromCMD=0\r\n"
                                                   "ShowCmd=x\r\nShowUserQuery=0\r\n"),
         QStringLiteral("a"), 0xFFFFFFFFu, false},
        {"negative show field", QStringLiteral("Commad=a\r\nParam=\r\nConsoleRedir=0\r\nRunFromCMD=0\r\n"
                                               "ShowCmd=-2\r\nShowUserQuery=0\r\n"),
         QStringLiteral("a"), 0xFFFFFFFEu, false},
        {"garbage", QStringLiteral("\x01\x02==\r\n\r\n%%%"), QString(), 0, false},
        // A damaged map's link: neither a crash nor a half-set command.
        {"bad escape", five + QStringLiteral("ShowUserQuery=%zz\r\n"), QString(), 0, false},
        {"bad escape in the nested parameters",
         five + QStringLiteral("ShowUserQuery=0\r\nAdditionalStrParams=UserQuery%3D%25zz\r\n"), QString(), 0, false},
    };
    // A rejected text must leave the command as default-constructed, never half set: empty
    // command, show field 0, no console redirect. A missing or non-numeric ShowCmd yields
    // 0xFFFFFFFF, and -2 wraps to 0xFFFFFFFE in the unsigned field. ConsoleRedir reads true for
    // "1" and false for "true".
    for (const Case &c : cases) {
        TFileExec exec(nullptr, c.text);
        EXPECT_EQ(exec.Command(), c.command) << c.what;
        EXPECT_EQ(exec.ShowField(), c.show) << c.what;
        EXPECT_EQ(exec.ConsoleRedir(), c.console) << c.what;
    }
    // A command of only whitespace yields an empty short form even when parameters are set.
    TFileExec blank;
    blank.SetCommand(QStringLiteral("  \t "));
    blank.SetParam(QStringLiteral("x"));
    EXPECT_TRUE(blank.ShortFormatStr().isEmpty());
}

TEST(CommandShortForm, AssignCopiesAllButTheHotKey)
{
    TFileExec source;
    source.SetTitle(QStringLiteral("t"));
    source.SetCommand(QStringLiteral("c"));
    source.SetHotKey(QStringLiteral("F2"));
    source.SetShowField(0x0203);
    source.SetUserQuery(QStringLiteral("q"));
    TFileExec copy;
    // Assign copies every field but the hot key, including the whole show field and the user
    // query.
    copy.Assign(source);
    // IsEcvival must ignore the hot key, since the copy lacks it and still matches, but must
    // notice the icon file.
    EXPECT_TRUE(copy.IsEcvival(source));
    EXPECT_EQ(copy.ShowField(), 0x0203u);
    EXPECT_EQ(copy.UserQuery(), QStringLiteral("q"));
    EXPECT_TRUE(copy.HotKey().isEmpty());
    copy.SetIconFile(QStringLiteral("x"));
    EXPECT_FALSE(copy.IsEcvival(source));
}

namespace {

// Writing a list also clears its Changed flag, which the next test relies on.
QByteArray ListBytes(TExecList &list) { return Written([&](QIODevice &s) { list.WriteToStream(s); }); }

qint64 ReadList(QByteArray bytes, TExecList &list)
{
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    return list.ReadFromStream(b);
}

} // namespace

TEST(CommandList, StreamIsMarkCountAndRecords)
{
    TExecList list;
    list.Add()->SetCommand(QStringLiteral("ssh"));
    list.Add()->SetCommand(QStringLiteral("ping"));
    EXPECT_TRUE(list.Changed());
    const QByteArray bytes = ListBytes(list);
    EXPECT_FALSE(list.Changed());
    // A list stream starts with the bare mark text, then the Int32 record count, then each record.
    EXPECT_TRUE(bytes.startsWith(QByteArray("Exec List Frame") + Int32(2)));

    TExecList back;
    // A trailing byte stays unread; the returned count covers only the list.
    EXPECT_EQ(ReadList(bytes + "x", back), bytes.size());
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(1)->Command(), QStringLiteral("ping"));
    // Reading sets each record's owner to the list it was read into.
    EXPECT_EQ(back.Items(1)->Owner(), &back);
    EXPECT_EQ(ListBytes(back), bytes);
}

TEST(CommandList, BadListsLeaveTheListAsItWas)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        // consumed is the count ReadFromStream must return, or -1 where it must throw.
        qint64 consumed; // -1: damage
    };
    TExecList one;
    one.Add()->SetCommand(QStringLiteral("x"));
    const QByteArray good = ListBytes(one);
    // A wrong mark is not damage: the reader consumes only what the mark would take (15 bytes, or
    // the 4 there are) and returns without reading on.
    const Case cases[] = {
        {"wrong mark takes the mark only", QByteArray("Exec List Framx") + Int32(1), 15},
        {"short mark", QByteArray("Exec"), 4},
        {"negative count", QByteArray("Exec List Frame") + Int32(-1), -1},
        {"count beyond the bytes", QByteArray("Exec List Frame") + Int32(1000000), -1},
        {"truncated record", good.left(good.size() - 2), -1},
    };
    // Each case starts from a list holding one command, which must survive unchanged whether the
    // read throws or stops at the mark.
    for (const Case &c : cases) {
        TExecList list;
        list.Add()->SetCommand(QStringLiteral("kept"));
        if (c.consumed < 0)
            EXPECT_THROW(ReadList(c.bytes, list), EKorvaneError) << c.what;
        else
            EXPECT_EQ(ReadList(c.bytes, list), c.consumed) << c.what;
        ASSERT_EQ(list.Count(), 1) << c.what;
        EXPECT_EQ(list.Items(0)->Command(), QStringLiteral("kept")) << c.what;
    }
}

TEST(CommandList, MergingAddsOnlyNewCommandsAndMarksThemForeign)
{
    TExecList own;
    TFileExec *mine = own.Add();
    mine->SetCommand(QStringLiteral("Ping"));
    mine->SetParam(QStringLiteral("$(ip)"));
    // Cleared so that the Changed check after merging shows that the merge itself marked the list.
    own.SetChanged(false);

    TExecList file;
    // Differs from the existing command only in the letter case of command and parameters. Merging
    // must treat it as already present and keep the existing entry, whose title stays empty.
    TFileExec *same = file.Add();
    same->SetCommand(QStringLiteral("PING"));
    same->SetParam(QStringLiteral("$(IP)"));
    same->SetTitle(QStringLiteral("другой заголовок"));
    TFileExec *fresh = file.Add();
    fresh->SetTitle(QStringLiteral("Сайт"));
    fresh->SetCommand(QStringLiteral("http://$(IP)/"));
    fresh->SetHotKey(QStringLiteral("F4"));
    fresh->SetShowField(0x0103);
    fresh->SetShowUserQuery(true);
    fresh->SetConsoleRedir(true);
    fresh->SetIconIndex(9);

    QByteArray bytes = ListBytes(file);
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    // The stream overload reads a whole list and appends only the commands not already present.
    own.AppendFrom(b);
    EXPECT_TRUE(own.Changed());
    ASSERT_EQ(own.Count(), 2);
    EXPECT_TRUE(own.Items(0)->Title().isEmpty());
    EXPECT_FALSE(own.Items(0)->Imported());
    const TFileExec *added = own.Items(1);
    EXPECT_EQ(added->Title(), QStringLiteral("Сайт"));
    EXPECT_TRUE(added->ConsoleRedir());
    EXPECT_EQ(added->IconIndex(), 9);
    // An added command loses its hot key, show field and user-query flag but keeps fields such as
    // console redirect and icon index, and is marked imported.
    EXPECT_TRUE(added->HotKey().isEmpty());
    EXPECT_EQ(added->ShowField(), 0u);
    EXPECT_FALSE(added->ShowUserQuery());
    EXPECT_TRUE(added->Imported());

    // The list overload uses the same matching rule, so both commands already present are skipped.
    own.AppendFrom(file);
    EXPECT_EQ(own.Count(), 2) << "merging the same file again adds nothing";
}
