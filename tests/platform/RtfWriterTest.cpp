/*
 * Tests Rtf::Write, mostly by reading its output back with ReadInto and comparing DumpFonts, raw
 * text and block formats. Several tests also write the read-back document again and require
 * identical bytes. Format gives every run an explicit family and 10 pt size, BuildSample fills a
 * document with every kept format, and RoundTrip is the read-then-write step. Other tests check
 * the header, escaping and 7-bit output, single table entries per value, and how text and font
 * names the format cannot carry are read back.
 */
#include "RtfDump.h"
#include "platform/Rtf.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

using rtftest::Dump;
using rtftest::DumpFonts;

namespace {

// Starts from Liberation Sans at 10 pt, then lets setup override, so runs differ only in the
// property under test. In the output, 10 pt appears as \fs20.
QTextCharFormat Format(const std::function<void(QTextCharFormat &)> &setup = {})
{
    QTextCharFormat format;
    format.setFontFamilies(QStringList{"Liberation Sans"});
    format.setFontPointSize(10);
    if (setup)
        setup(format);
    return format;
}

QTextBlockFormat Aligned(Qt::Alignment alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    return format;
}

// A document with every format the writer keeps, each run explicit in font and size.
void BuildSample(QTextDocument &document)
{
    // Builds six blocks: the formatted first line, a centred one, a right-aligned one with special
    // characters, an empty justified one, an empty 20 pt one and the indented one. Block 4 is the
    // 20 pt one checked later.
    QTextCursor cursor(&document);
    cursor.insertText("Plain ", Format());
    cursor.insertText(QString::fromUtf8("жирный"), Format([](auto &f) { f.setFontWeight(QFont::Bold); }));
    cursor.insertText("123", Format());
    cursor.insertText(QString::fromUtf8("курсив"), Format([](auto &f) { f.setFontItalic(true); }));
    cursor.insertText("-x", Format([](auto &f) { f.setFontUnderline(true); }));
    cursor.insertText("wave", Format([](auto &f) { f.setUnderlineStyle(QTextCharFormat::WaveUnderline); }));
    cursor.insertText("dots", Format([](auto &f) { f.setUnderlineStyle(QTextCharFormat::DotLine); }));
    cursor.insertText("strike", Format([](auto &f) { f.setFontStrikeOut(true); }));
    cursor.insertText("2", Format([](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }));
    cursor.insertText("0", Format([](auto &f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }));
    cursor.insertBlock(Aligned(Qt::AlignHCenter), Format());
    cursor.insertText(QString::fromUtf8("Красный"), Format([](auto &f) { f.setForeground(QColor("#ff0000")); }));
    cursor.insertText(" on ", Format([](auto &f) { f.setFontPointSize(14); }));
    cursor.insertText("yellow", Format([](auto &f) { f.setBackground(QColor("#ffff00")); }));
    cursor.insertText(" mono", Format([](auto &f) { f.setFontFamilies(QStringList{"Courier New"}); }));
    cursor.insertBlock(Aligned(Qt::AlignRight), Format());
    cursor.insertText(QString::fromUtf8("a\tb\u2028c\u00A0d\u00ADe\u2011f {\\} ñ €№ \U0001F600 — «»"), Format());
    cursor.insertBlock(Aligned(Qt::AlignJustify), Format());
    // An empty paragraph whose mark is 20 pt. Only the mark's format can carry that size, because
    // there is no text.
    cursor.insertBlock(QTextBlockFormat(), Format([](auto &f) { f.setFontPointSize(20); }));
    QTextBlockFormat indented;
    indented.setLeftMargin(48);
    indented.setRightMargin(20);
    indented.setTextIndent(-24);
    indented.setTopMargin(10);
    indented.setBottomMargin(5);
    cursor.insertBlock(indented, Format());
    cursor.insertText("indented", Format());
}

// Leaves the read document with the caller, so a test can inspect it after comparing bytes.
QByteArray RoundTrip(const QByteArray &rtf, QTextDocument &document)
{
    Rtf::ReadInto(rtf, document);
    return Rtf::Write(document);
}

TEST(RtfWriter, RoundTripKeepsTextFormatsAndParagraphs)
{
    QTextDocument original;
    BuildSample(original);
    const QByteArray rtf = Rtf::Write(original);

    QTextDocument copy;
    Rtf::ReadInto(rtf, copy);
    EXPECT_EQ(DumpFonts(copy), DumpFonts(original)) << rtf.constData();
    // toRawText keeps U+2028 and no-break spaces, which toPlainText would turn into newlines and
    // blanks, so the special characters are compared exactly.
    EXPECT_EQ(copy.toRawText(), original.toRawText());
    // ASSERT stops the test on a mismatch, because lastBlock and block 4 below would otherwise
    // point at other paragraphs.
    ASSERT_EQ(copy.blockCount(), original.blockCount());
    const QTextBlockFormat indented = copy.lastBlock().blockFormat();
    EXPECT_DOUBLE_EQ(indented.leftMargin(), 48);
    EXPECT_DOUBLE_EQ(indented.rightMargin(), 20);
    EXPECT_DOUBLE_EQ(indented.textIndent(), -24);
    EXPECT_DOUBLE_EQ(indented.topMargin(), 10);
    EXPECT_DOUBLE_EQ(indented.bottomMargin(), 5);
    // The empty paragraph keeps the size of its mark, and so its height.
    EXPECT_DOUBLE_EQ(copy.findBlockByNumber(4).charFormat().fontPointSize(), 20);
}

// After one read, writing must reproduce itself: writing the copy must give the first output byte
// for byte.
TEST(RtfWriter, WritingWhatWasReadIsStable)
{
    QTextDocument original;
    BuildSample(original);
    const QByteArray first = Rtf::Write(original);
    QTextDocument copy;
    const QByteArray second = RoundTrip(first, copy);
    EXPECT_EQ(second, first);
}

TEST(RtfWriter, WritesWhatRichEditReads)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QString::fromUtf8("Пё ñ {\\}\tx"), Format([](auto &f) { f.setFontWeight(QFont::Bold); }));
    const QByteArray rtf = Rtf::Write(document);

    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251\\deff0")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset204 ")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\b\\'cf\\'b8 \\u241? \\{\\\\\\}\\tab x")) << rtf.constData();
    EXPECT_TRUE(rtf.endsWith("\\par\r\n}\r\n")) << rtf.constData();
    EXPECT_FALSE(rtf.contains("colortbl")); // no colours, no table
    for (const char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "written RTF is 7-bit";
    EXPECT_TRUE(Rtf::LooksLikeRtf(rtf));
}

// Red is used three times, once together with italic, yet takes one colour-table entry. The table
// lists colours in first-use order after the empty first entry, and the family appears once in the
// font table.
TEST(RtfWriter, ColourAndFontTablesHoldEachValueOnce)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    const auto red = Format([](auto &f) { f.setForeground(QColor(255, 0, 0)); });
    cursor.insertText("a", red);
    cursor.insertText("b", Format([](auto &f) { f.setForeground(QColor(0, 0, 255)); }));
    cursor.insertText("c", Format([](auto &f) {
        f.setForeground(QColor(255, 0, 0));
        f.setFontItalic(true);
    }));
    // A paragraph mark's format is written, and so tabled, only for an empty paragraph.
    cursor.insertBlock(QTextBlockFormat(), Format([](auto &f) {
        f.setFontFamilies(QStringList{"Unused Font"});
        f.setForeground(QColor(0, 255, 0));
    }));
    cursor.insertText("d", red);
    const QByteArray rtf = Rtf::Write(document);
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}")) << rtf.constData();
    EXPECT_EQ(rtf.count("Liberation Sans"), 1) << rtf.constData();
    EXPECT_FALSE(rtf.contains("Unused")) << rtf.constData();
}

// The run has no font of its own, so it is filled from the document's default font and reads back
// as an explicit 11 pt Liberation Serif run.
TEST(RtfWriter, DocumentDefaultsFillUnsetFormats)
{
    QTextDocument document;
    document.setDefaultFont(QFont("Liberation Serif", 11));
    QTextCursor(&document).insertText("x");
    QTextDocument copy;
    Rtf::ReadInto(Rtf::Write(document), copy);
    EXPECT_EQ(DumpFonts(copy), "<11 Liberation Serif>x</>");
}

// Writing an empty document and reading it into one that held text must leave exactly one empty
// block.
TEST(RtfWriter, EmptyDocumentStaysOneEmptyParagraph)
{
    QTextDocument document;
    QTextDocument copy;
    copy.setPlainText("something");
    Rtf::ReadInto(Rtf::Write(document), copy);
    EXPECT_EQ(copy.blockCount(), 1);
    EXPECT_TRUE(copy.toPlainText().isEmpty());
}

// Three blocks, the last two empty, must all come back. The reader turns a\par\par into two
// paragraphs, so an empty trailing paragraph still needs its own mark.
TEST(RtfWriter, TrailingEmptyParagraphsSurvive)
{
    QTextDocument document;
    document.setPlainText("a\n\n");
    QTextDocument copy;
    Rtf::ReadInto(Rtf::Write(document), copy);
    EXPECT_EQ(Dump(copy), "a||");
}

// Text a document holds is written so that reading it gives the same text and writing
// that again the same bytes; what no document can hold reads as the reader's stand-in.
struct StableTextCase
{
    const char *name;
    const char16_t *text;
    const char16_t *readBack; // nullptr: the text itself
};

const StableTextCase kStableTexts[] = {
    {"plain", u"simple text", nullptr},
    {"cyrillic and euro", u"Привет, мир €№", nullptr},
    {"byte order mark", u"\uFEFFmenu", nullptr},
    {"fullwidth and specials", u"a\uFF00b\uFFFD\uFFFEc\uFFFFd", nullptr},
    {"rtf signature in the text", u"{\\rtf1\\ansi {\\b x}}", nullptr},
    {"escapes as text", u"\\u1055? \\'e0 \\par \\\\ {}", nullptr},
    {"question mark after an escaped character", u"\u4E00?\u4E00??", nullptr},
    {"digits, hyphen and blank after a control word", u"a\t1\t-2\t x\u2028-3", nullptr},
    {"surrogate pair", u"x\U0001F600y\U0001D11E", nullptr},
    {"lone low surrogate", u"a\xDE6D" "b", u"a\uFFFDb"},
    {"lone high surrogate", u"a\xD83D" "b\xD83D", u"a\uFFFDb\uFFFD"},
    {"reversed pair", u"\xDE00\xD83D", u"\uFFFD\uFFFD"},
    {"controls and object marks", u"a\x01\x1F\x7F\uFFFCb", u"ab"},
};

// gtest prints a failing parameter through PrintTo, which here shows the case name instead of a
// raw dump of the struct.
void PrintTo(const StableTextCase &c, std::ostream *os) { *os << c.name; }

class RtfStableTexts : public testing::TestWithParam<StableTextCase> {};

TEST_P(RtfStableTexts, WriteReadWriteKeepsTheText)
{
    const QString text = QString::fromUtf16(GetParam().text);
    const QString expected = GetParam().readBack ? QString::fromUtf16(GetParam().readBack) : text;
    QTextDocument original;
    QTextCursor(&original).insertText(text, Format());
    const QByteArray first = Rtf::Write(original);

    QTextDocument copy;
    const QByteArray second = RoundTrip(first, copy);
    // Compares as std::u16string so a mismatch prints readable text, and streams the first RTF to
    // show what was written.
    EXPECT_EQ(copy.toRawText().toStdU16String(), expected.toStdU16String()) << first.constData();
    EXPECT_EQ(second.toStdString(), first.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Rtf, RtfStableTexts, testing::ValuesIn(kStableTexts),
                         [](const testing::TestParamInfo<StableTextCase> &info) { return std::to_string(info.index); });

// Font names go into the table as they will read back, so families that only differ in
// what the table cannot hold share one entry, and writing what was read is stable.
struct FontNameCase
{
    const char *name;
    const char16_t *family;
    const char16_t *readBack; // nullptr: the document's default family
};

// Names are written as they will read back. Characters outside windows-1251 become '?', and the
// "CYR" suffix, outer blanks and control characters go. ';', which ends a table entry, becomes
// '_', while braces and backslash stay. A name left empty reads back as the document's default
// family.
const FontNameCase kFontNames[] = {
    {"plain", u"Courier New", u"Courier New"},
    {"cyrillic", u"Шрифт", u"Шрифт"},
    {"beyond windows-1251", u"\u4E00\u4E01 Serif", u"?? Serif"},
    {"other characters beyond windows-1251", u"\u4E02\xDE6D Serif", u"?? Serif"},
    {"old cyrillic variant", u"Arial CYR", u"Arial"},
    {"blanks and controls", u"  Mono\t\x01 ", u"Mono"},
    {"entry terminator and braces", u"a;b{\\}", u"a_b{\\}"},
    {"nothing left", u" \t ", nullptr},
};

void PrintTo(const FontNameCase &c, std::ostream *os) { *os << c.name; }

class RtfFontNames : public testing::TestWithParam<FontNameCase> {};

TEST_P(RtfFontNames, ReadBackAsTabled)
{
    QTextDocument original;
    QTextCursor cursor(&original);
    cursor.insertText("a", Format());
    // Only run b uses the family under test. Runs a and c share Liberation Sans, so its entry is
    // checked around the odd one.
    cursor.insertText("b", Format([](auto &f) { f.setFontFamilies(QStringList{QString::fromUtf16(GetParam().family)}); }));
    cursor.insertText("c", Format([](auto &f) { f.setFontFamilies(QStringList{"Liberation Sans"}); }));
    const QByteArray first = Rtf::Write(original);

    QTextDocument copy;
    const QByteArray second = RoundTrip(first, copy);
    const QString readBack =
        GetParam().readBack ? QString::fromUtf16(GetParam().readBack) : original.defaultFont().family();
    EXPECT_EQ(DumpFonts(copy).toStdU16String(), (QString("<10 Liberation Sans>a</><10 %1>b</><10 Liberation Sans>c</>").arg(readBack)).toStdU16String());
    EXPECT_EQ(second.toStdString(), first.toStdString());
}

// Each pair differs only in what the table cannot keep: bytes past the first 256, characters
// outside windows-1251, or the "CYR" suffix. Both members must get one font index, so their runs
// merge into "\f1\fs20 ab". Writing what was read must then repeat the bytes.
TEST(RtfWriter, FamiliesThatReadBackAlikeShareOneEntry)
{
    const QString longName(300, 'x');
    const std::pair<QString, QString> pairs[] = {
        {longName + "1", longName + "2"}, // the reader keeps the first 256 bytes
        {QString::fromUtf16(u"\u4E00 Serif"), QString::fromUtf16(u"\u4E01 Serif")},
        {"Arial CYR", "Arial"},
    };
    for (const auto &[one, other] : pairs) {
        QTextDocument original;
        QTextCursor cursor(&original);
        cursor.insertText("a", Format([&](auto &f) { f.setFontFamilies(QStringList{one}); }));
        cursor.insertText("b", Format([&](auto &f) { f.setFontFamilies(QStringList{other}); }));
        const QByteArray first = Rtf::Write(original);
        EXPECT_TRUE(first.contains("\\f1\\fs20 ab\\par")) << first.constData();
        QTextDocument copy;
        EXPECT_EQ(RoundTrip(first, copy).toStdString(), first.toStdString());
    }
}

// Without a name generator the instances are numbered; PrintTo supplies the case name in failure
// messages.
INSTANTIATE_TEST_SUITE_P(Rtf, RtfFontNames, testing::ValuesIn(kFontNames));

} // namespace
