#include "RtfDump.h"
#include "platform/Rtf.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

using rtftest::Dump;
using rtftest::DumpFonts;

namespace {

// Uses a fresh document on each call, so no case can pass its formats on to the next.
QString Read(const QByteArray &rtf)
{
    QTextDocument document;
    Rtf::ReadInto(rtf, document);
    return Dump(document);
}

struct ReadCase
{
    const char *name;
    const char *rtf;
    const char16_t *expected;
};

const ReadCase kReadCases[] = {
    {"plain text", R"({\rtf1\ansi Hello, world})", u"Hello, world"},
    {"cp1251 bytes", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", u"Привет"},
    {"upper-case hex", R"({\rtf1\ansi\ansicpg1251 \'CF\'D0})", u"ПР"},
    {"no code page reads as the Russian system's", R"({\rtf1\ansi \'e0})", u"а"},
    {"document code page 1252", R"({\rtf1\ansi\ansicpg1252 caf\'e9})", u"café"},
    {"cyrillic font in a western document",
     R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset204 Arial;}}\f1\'cf\f0\'e9})", u"Пé"},
    {"ANSI charset falls back to the document code page",
     R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fcharset0 Arial;}}\f0\'cf})", u"П"},
    {"font code page", R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\cpg1251 Arial;}}\f0\'cf})", u"П"},
    {"greek charset", R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fcharset161 Arial;}}\f0\'e1})", u"α"},
    {"\\u with default fallback", R"({\rtf1 \u1055?\u1088?x})", u"Прx"},
    {"\\u fallback as a hex byte", R"({\rtf1 \u1055\'3f\u1088\'3fx})", u"Прx"},
    {"\\uc2 fallback", R"({\rtf1\uc2 \u1055\'3f\'3fx})", u"Пx"},
    {"\\uc0 has no fallback", R"({\rtf1\uc0 \u1055 x})", u"Пx"},
    {"fallback skips a control word", R"({\rtf1 \u1055\tab x})", u"Пx"},
    {"fallback ends with the group", R"({\rtf1 {\u1055}x})", u"Пx"},
    {"\\uc is scoped to its group", R"({\rtf1 {\uc2 \u1055??}\u1088?x})", u"Прx"},
    {"negative \\u", R"({\rtf1 \u-3913?})", u"\uF0B7"},
    {"surrogate pair", R"({\rtf1 \u-10179?\u-8704?})", u"\U0001F600"},
    {"lone surrogate", R"({\rtf1 \u-10179?x})", u"\uFFFDx"},
    {"character formats and their 0 forms",
     R"({\rtf1 a\b b\b0 c\i d\i0 \ul e\ul0 \strike f\strike0 g\ulnone h})", u"a<b>b</>c<i>d</><u>e</><s>f</>gh"},
    {"\\ulnone ends an underline", R"({\rtf1 \ul a\ulnone b})", u"<u>a</>b"},
    {"underline styles", R"({\rtf1 \uld a\uldash b\ulwave c\ulw d\uldb e})", u"<u3>a</><u2>b</><u6>c</><u>de</>"},
    {"groups keep their state", R"({\rtf1 a{\b b{\i c}d}e})", u"a<b>b</><b i>c</><b>d</>e"},
    {"\\plain resets character formats", R"({\rtf1 \b\i\ul a\plain b})", u"<b i u>a</>b"},
    {"super- and subscript", R"({\rtf1 x\super 2\nosupersub y\sub 0\sub0 z})", u"x<sup>2</>y<sub>0</>z"},
    {"raised and lowered runs", R"({\rtf1 a\up6 b\up0 c\dn4 d\dn0 e})", u"a<sup>b</>c<sub>d</>e"},
    {"a rich-edit document",
     "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fswiss\\fcharset204{\\*\\fname Arial;}Arial CYR;}"
     "{\\f1\\fnil\\fcharset0 Tahoma;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
     "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\qc\\lang1049\\b\\f0\\fs20\\'d3\\'e7\\'e5\\'eb\\b0  $(IP)\\par\r\n"
     "\\pard\\cf1\\f1 text\\cf0\\par\r\n}\r\n",
     u"c:<b>Узел</> $(IP)|<#ff0000>text</>"},
    {"colours", R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}a\cf1 b\cf0 c\highlight2 d\highlight0 e\cb1 f})",
     u"a<#ff0000>b</>c<bg#0000ff>d</>e<bg#ff0000>f</>"},
    {"colour index beyond the table", R"({\rtf1{\colortbl;\red255\green0\blue0;}\cf7 a})", u"a"},
    {"alignment", R"({\rtf1 \ql a\par\qc b\par\qr c\par\qj d\par\pard e})", u"a|c:b|r:c|j:d|e"},
    {"alignment of a closing paragraph without a mark", R"({\rtf1 a\par\qc b})", u"a|c:b"},
    {"alignment set inside a group", R"({\rtf1 {\qc a\par}b})", u"c:a|b"},
    {"line and tab", R"({\rtf1 a\line b\tab c})", u"a/b\tc"},
    {"escaped characters", R"({\rtf1 \\ \{ \} a\~b\-c\_d})", u"\\ { } a\u00A0b\u00ADc\u2011d"},
    {"typographic words", R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})", u"—–•‘’“”"},
    {"line breaks in the file are no text", "{\\rtf1 a\r\nb\nc}", u"abc"},
    {"backslash before a line break is a paragraph", "{\\rtf1 a\\\nb}", u"a|b"},
    {"closing paragraph mark adds no paragraph", R"({\rtf1 a\par})", u"a"},
    {"an empty paragraph before the mark stays", R"({\rtf1 a\par\par})", u"a|"},
    {"empty document", R"({\rtf1\pard\par})", u""},
    {"hidden text is not shown", R"({\rtf1 a{\v hidden}b\v c\v0 d})", u"abd"},
    {"table cells", R"({\rtf1 \trowd\cellx1000\cellx2000 A\cell B\cell\row \trowd\cellx1000\cellx2000 \cell D\cell\row after})",
     u"A\tB|\tD|after"},
    {"unknown \\* destination", R"({\rtf1 a{\*\unknown b{c}}d})", u"ad"},
    {"known destinations", R"({\rtf1 {\stylesheet{\s0 Normal;}}{\info{\title T}{\author A}}a{\header h}{\footer f}{\footnote n}b})",
     u"ab"},
    {"picture hex data", R"({\rtf1 a{\pict\pngblip 89504e47}{\*\shppict{\pict 00}}{\nonshppict{\pict 00}}b})", u"ab"},
    {"object", R"({\rtf1 a{\object\objemb{\*\objdata 0102}{\result{\pict 00}}}b})", u"ab"},
    {"generator and list tables", R"({\rtf1{\*\generator Msftedit 5.41;}{\*\listtable{\list x}}{\listoverridetable y}a})", u"a"},
    {"field shows its result", R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", u"link"},
    {"field instruction without \\*", R"({\rtf1 {\field{\fldinst PAGE}{\fldrslt 1}}})", u"1"},
    {"binary data with braces inside", "{\\rtf1 a{\\pict\\bin4 }{\\\\}b}", u"ab"},
    {"binary data in text", "{\\rtf1 a\\bin3 x}yb}", u"ab"},
    {"text after the document", R"({\rtf1 a}b)", u"a"},
    {"list text is shown", R"({\rtf1 {\listtext 1.\tab}item})", u"1.\titem"},
    {"legacy bullets", R"({\rtf1 {\pntext\f0 \'b7\tab}{\*\pn\pnlvlblt{\pntxtb\'b7}}item})", u"·\titem"},
};

// More rules from the table. A font with \fcharset204 or \cpg1251 decodes \'xx as windows-1251
// even in a 1252 document, while \fcharset0 falls back to \ansicpg. \row ends a paragraph and each
// \cell becomes a tab, so an empty first cell leaves a leading tab. A final \par adds no
// paragraph, but an empty paragraph before it stays. Text after the closing brace is ignored.
class RtfReadCases : public testing::TestWithParam<ReadCase> {};

TEST_P(RtfReadCases, ReadsTextAndFormats)
{
    // Streams the raw RTF with a failure, so the case can be recognised even though suite names
    // are only indices.
    EXPECT_EQ(Read(GetParam().rtf).toStdU16String(), std::u16string(GetParam().expected)) << GetParam().rtf;
}

// Cases are named by index because their descriptive names contain blanks and punctuation that
// gtest names do not allow.
INSTANTIATE_TEST_SUITE_P(Rtf, RtfReadCases, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase> &info) { return std::to_string(info.index); });

TEST(RtfReader, FontTableAndSizes)
{
    QTextDocument document;
    Rtf::ReadInto(R"({\rtf1\ansi\deff1{\fonttbl{\f0\fswiss\fcharset204{\*\fname Arial;}Arial CYR;})"
                  R"({\f1\froman Times New Roman{\*\falt Times};}{\f2\fnil\fcharset204 \'c0\'f0\'e8\'e0\'eb;}})"
                  R"(a\f0\fs28 b\f2\fs15 c\plain d})",
                  document);
    EXPECT_EQ(DumpFonts(document),
              "<12 Times New Roman>a</><14 Arial>b</><7.5 Ариал>c</><12 Times New Roman>d</>");
}

// Entries may sit directly in \fonttbl without their own braces, each ended by ';'. \f1 picks the
// second entry.
TEST(RtfReader, FontTableWithoutGroups)
{
    QTextDocument document;
    Rtf::ReadInto(R"({\rtf1{\fonttbl\f0\fnil Courier;\f1\fnil Arial;}\f1 a})", document);
    EXPECT_EQ(DumpFonts(document), "<12 Arial>a</>");
}

// The name begins with an escaped control byte, a raw 0x02 and a blank, has a doubled blank, and
// ends in a tab. All of these go, and so do both trailing "CYR" words, leaving the bare family.
TEST(RtfReader, FontNamesLoseControlsAndCyrillicSuffixes)
{
    QTextDocument document;
    Rtf::ReadInto("{\\rtf1{\\fonttbl{\\f0 \\'01\x02 Arial  CYR CYR\t;}}\\f0 a}", document);
    EXPECT_EQ(DumpFonts(document), "<12 Arial>a</>");
}

// Twips convert at 15 per pixel: \li720 gives 48, \ri300 gives 20, \fi-360 gives -24, \sb150 gives
// 10 and \sa75 gives 5. \pard resets them, so the second paragraph has no left margin.
TEST(RtfReader, ParagraphIndentsInPixels)
{
    QTextDocument document;
    Rtf::ReadInto(R"({\rtf1 \li720\ri300\fi-360\sb150\sa75 a\par\pard b})", document);
    const QTextBlockFormat first = document.begin().blockFormat();
    EXPECT_DOUBLE_EQ(first.leftMargin(), 48);
    EXPECT_DOUBLE_EQ(first.rightMargin(), 20);
    EXPECT_DOUBLE_EQ(first.textIndent(), -24);
    EXPECT_DOUBLE_EQ(first.topMargin(), 10);
    EXPECT_DOUBLE_EQ(first.bottomMargin(), 5);
    EXPECT_DOUBLE_EQ(document.begin().next().blockFormat().leftMargin(), 0);
}

// ReadInto replaces the old text. The load leaves no undo step, and undo itself stays enabled.
TEST(RtfReader, ReplacesTheContentAndKeepsUndoSetting)
{
    QTextDocument document;
    document.setPlainText("old");
    Rtf::ReadInto(R"({\rtf1 new})", document);
    EXPECT_EQ(document.toPlainText(), "new");
    EXPECT_TRUE(document.isUndoRedoEnabled());
    EXPECT_FALSE(document.isUndoAvailable());
}

// Input that does not start with "{\rtf" is read as windows-1251 plain text. \n, \r\n and a lone
// \r each end a line, the control byte 0x01 is dropped and the tab stays. LooksLikeRtf needs the
// signature at the very first byte, so a leading blank or a cut-off "{\rt" fails.
TEST(RtfReader, NonRtfLoadsAsPlainText)
{
    QTextDocument document;
    Rtf::ReadInto(QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\nline\r\nthird\rfourth\x01\tend"), document);
    EXPECT_EQ(document.toPlainText(), QString::fromUtf8("Привет\nline\nthird\nfourth\tend"));

    EXPECT_TRUE(Rtf::LooksLikeRtf("{\\rtf1 x}"));
    EXPECT_FALSE(Rtf::LooksLikeRtf(" {\\rtf1 x}"));
    EXPECT_FALSE(Rtf::LooksLikeRtf("{\\rt"));
}

// LoadText takes an already decoded string. Raw non-ASCII characters pass through as they are,
// while \'e0 is still decoded through \ansicpg. A string that is not RTF becomes one paragraph per
// line, and $(IP) is left as plain text.
TEST(RtfReader, LoadsTextThatIsRtfOrPlain)
{
    QTextDocument document;
    // RTF held in a string may carry raw Cyrillic and characters beyond windows-1251.
    Rtf::LoadText(QString::fromUtf8("{\\rtf1\\ansi\\ansicpg1251 {\\b Жирный} ñ \\'e0}"), document);
    EXPECT_EQ(Dump(document), QString::fromUtf8("<b>Жирный</> ñ а"));
    Rtf::LoadText(QString::fromUtf8("Узел $(IP)\nвторая"), document);
    EXPECT_EQ(Dump(document), QString::fromUtf8("Узел $(IP)|вторая"));
}

// Damaged or hostile input never crashes, hangs or grows without bound; what could be
// read is kept.
struct HostileCase
{
    const char *name;
    QByteArray rtf;
    // nullptr makes the test check the block count instead of a dump; only the many-paragraphs
    // case uses it.
    const char16_t *expected;
};

// Builds the inputs of 100000 bytes or more used for the nesting, parameter-length and
// control-word-length cases.
QByteArray Repeat(const char *piece, int count) { return QByteArray(piece).repeated(count); }

const HostileCase kHostileCases[] = {
    {"unclosed groups", R"({\rtf1 {\b abc)", u"<b>abc</>"},
    {"extra closing braces", R"({\rtf1 a}}}}b)", u"a"},
    {"a second document after the first", R"({\rtf1 a}{\rtf1 b})", u"a"},
    {"huge \\bin", R"({\rtf1 a\bin2147483647 xyz})", u"a"},
    {"negative \\bin", R"({\rtf1 a\bin-5 b})", u"ab"},
    {"deep nesting", "{\\rtf1 " + Repeat("{", 200000) + "x" + Repeat("}", 200000) + "y}", u"xy"},
    {"deep nesting never closed", "{\\rtf1 " + Repeat("{\\b ", 100000) + "x", u"<b>x</>"},
    {"truncated \\u", R"({\rtf1 a\u)", u"a"},
    {"truncated \\u number", R"({\rtf1 a\u10)", u"a"},
    {"truncated hex", R"({\rtf1 a\'4)", u"a4"},
    {"broken hex", R"({\rtf1 a\'zzb})", u"azzb"},
    {"backslash at the end", "{\\rtf1 a\\", u"a"},
    {"huge parameter", "{\\rtf1 \\fs" + Repeat("9", 100000) + " a\\u99999999999 bc}", u"a\uFFFDc"},
    {"huge \\uc", R"({\rtf1 {\uc2147483647\u1055 abc\par d}e})", u"Пe"},
    {"negative \\uc", R"({\rtf1 \uc-5\u1055 a})", u"Пa"},
    {"NUL and control bytes", QByteArray("{\\rtf1 a\0b\x01\\'00c}", 18), u"abc"},
    {"structural characters by \\u", R"({\rtf1 a\u8233?\u65532?\u13?b})", u"ab"},
    {"long control word", "{\\rtf1 \\" + Repeat("a", 100000) + " b}", u"b"},
    {"colour table without end", R"({\rtf1{\colortbl;\red999\green-4)", u""},
    {"font table without end", R"({\rtf1{\fonttbl{\f0 Arial)", u""},
    {"many paragraphs", "{\\rtf1 " + Repeat("\\par ", 20000) + "x}", nullptr},
};

class RtfHostileCases : public testing::TestWithParam<HostileCase> {};

// In the last case, 20000 \par marks followed by x give 20001 blocks: each mark ends a paragraph
// and x opens the final one.
TEST_P(RtfHostileCases, ReadsWhatCanBeRead)
{
    QTextDocument document;
    Rtf::ReadInto(GetParam().rtf, document);
    if (GetParam().expected)
        EXPECT_EQ(Dump(document).toStdU16String(), std::u16string(GetParam().expected));
    else
        EXPECT_EQ(document.blockCount(), 20001);
}

INSTANTIATE_TEST_SUITE_P(Rtf, RtfHostileCases, testing::ValuesIn(kHostileCases),
                         [](const testing::TestParamInfo<HostileCase> &info) { return std::to_string(info.index); });

} // namespace
