/*
 * Turns a QTextDocument into RTF bytes in two passes over its blocks. Write first runs
 * CollectTables, which maps each run's character format to a CharState only to fill the font and
 * colour tables. It then writes the header with those tables, then each block as \pard, its
 * paragraph words and, run by run, only the character words that differ from FCurrent. Control
 * words go through Word, which sets FDelimit, and other output through Literal or Escape, which
 * clear it, so a blank is added only where the next character would otherwise join the word. The
 * tables must be complete before WriteHeader, since indexes handed out later would point past the
 * written tables.
 */
#include "RtfWriter.h"

#include "RtfCodePage.h"
#include "RtfReader.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxHalfPoints = 3276;
constexpr double kTwipsPerPixel = 15.0;

// Takes the first entry of the families list, then the single family property, and only then the
// caller's fallback; an empty first entry counts as none.
QString FamilyOf(const QTextCharFormat &format, const QString &fallback)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QString family = format.stringProperty(QTextFormat::FontFamily);
    if (!family.isEmpty())
        return family;
    return fallback;
}

// Order of preference: the format's point size, its pixel size at 0.75 points per pixel (16 px
// gives 12 pt), the fallback font's point size, then its pixel size, and 12 points when none is
// positive.
double PointSizeOf(const QTextCharFormat &format, const QFont &fallback)
{
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        return format.fontPointSize();
    if (format.hasProperty(QTextFormat::FontPixelSize) && format.intProperty(QTextFormat::FontPixelSize) > 0)
        return format.intProperty(QTextFormat::FontPixelSize) * 0.75;
    if (fallback.pointSizeF() > 0)
        return fallback.pointSizeF();
    return fallback.pixelSize() > 0 ? fallback.pixelSize() * 0.75 : 12.0;
}

// An invalid QColor stands for no colour, both when the property is absent and when the brush is
// NoBrush; ColorIndex turns it into index 0.
QColor BrushColor(const QTextCharFormat &format, QTextFormat::Property property)
{
    if (!format.hasProperty(property))
        return {};
    const QBrush brush = format.brushProperty(property);
    return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

// A format that sets only the underline flag reports NoUnderline as its style, so the flag is
// mapped to a single underline here.
int UnderlineOf(const QTextCharFormat &format)
{
    const QTextCharFormat::UnderlineStyle style = format.underlineStyle();
    if (style == QTextCharFormat::NoUnderline && format.fontUnderline())
        return QTextCharFormat::SingleUnderline;
    return style;
}

// The name a font table entry reads back as: what windows-1251 lacks becomes "?", the
// entry's terminator "_", and the reader's clean-up applies. Fonts are tabled by this
// name, so families that read back alike share one entry and a second write is the same.
QString TableName(const QString &family)
{
    QString name;
    for (const QChar c : family) {
        // Each kept character becomes one byte of the written name, so the character count is the
        // byte count checked against the reader's limit.
        if (name.size() == RtfReader::kMaxFontNameBytes)
            break;
        const char16_t u = c.unicode();
        // Control characters are dropped rather than replaced.
        if (u < 0x20 || u == 0x7F)
            continue;
        if (u == ';')
            name += QLatin1Char('_');
        else if (u < 0x80 || RtfCodePage::AnsiByte(c))
            name += c;
        else
            name += QLatin1Char('?');
    }
    return RtfReader::FontName(name);
}

// A control word ends at the first non-letter, but a digit or '-' would be read as its parameter
// and a space as its delimiter, so these need a blank after a control word; \b followed by "old"
// would otherwise read as \bold.
bool NeedsBlank(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-';
}

} // namespace

RtfWriter::RtfWriter(const QTextDocument &document) : FDocument(document) {}

QByteArray RtfWriter::Write()
{
    FOut.clear();
    // Entry 0 is the default font's name, matching \deff0 in the header; it is there even when no
    // run uses it.
    FFonts = {TableName(FDocument.defaultFont().family())};
    FColors.clear();
    CollectTables();
    WriteHeader();
    // A fresh CharState has font and size -1, which no real state has, so the first run always
    // writes \f and \fs.
    FCurrent = CharState();
    for (QTextBlock block = FDocument.begin(); block.isValid(); block = block.next())
        WriteBlock(block);
    FOut.append("}\r\n");
    return FOut;
}

void RtfWriter::CollectTables()
{
    // Only what is written enters the tables, so that a document read back has the
    // same ones.
    for (QTextBlock block = FDocument.begin(); block.isValid(); block = block.next()) {
        // Mirrors WriteBlock: an empty block contributes its block char format, so that format's
        // font and colours get table entries too.
        if (block.begin().atEnd())
            StateOf(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it)
            StateOf(it.fragment().charFormat());
    }
}

RtfWriter::CharState RtfWriter::StateOf(const QTextCharFormat &format)
{
    const QFont &base = FDocument.defaultFont();
    CharState state;
    state.font = FontIndex(FamilyOf(format, base.family()));
    // Sizes are whole half-points: 10.3 pt gives 20.6, rounded to 21, and the result is kept
    // between 1 and kMaxHalfPoints.
    state.halfPoints = std::clamp(int(std::lround(PointSizeOf(format, base) * 2)), 1, kMaxHalfPoints);
    // A weight above Medium counts as bold, so DemiBold (600) is bold and Medium (500) is not; a
    // format without a weight or italic property takes the default font's.
    state.bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() > QFont::Medium : base.bold();
    state.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : base.italic();
    state.strike = format.fontStrikeOut();
    state.underline = UnderlineOf(format);
    // Only superscript and subscript are kept; any other vertical alignment is written as normal.
    state.verticalAlign = format.verticalAlignment() == QTextCharFormat::AlignSuperScript
                                  || format.verticalAlignment() == QTextCharFormat::AlignSubScript
                              ? format.verticalAlignment()
                              : QTextCharFormat::AlignNormal;
    state.color = ColorIndex(BrushColor(format, QTextFormat::ForegroundBrush));
    state.background = ColorIndex(BrushColor(format, QTextFormat::BackgroundBrush));
    return state;
}

int RtfWriter::FontIndex(const QString &family)
{
    // Fonts are compared by table name, so two families whose names read back alike get one index.
    const QString name = TableName(family);
    if (name.isEmpty()) // a nameless entry reads as the default font
        return 0;
    const int index = int(FFonts.indexOf(name));
    if (index >= 0)
        return index;
    FFonts.append(name);
    return int(FFonts.size()) - 1;
}

int RtfWriter::ColorIndex(const QColor &color)
{
    if (!color.isValid())
        return 0;
    // Alpha is forced to opaque, so colours that differ only in transparency share one entry; the
    // RTF table has no alpha.
    const QRgb rgb = color.rgb() | 0xFF000000u;
    const int index = int(FColors.indexOf(rgb));
    // Returned indexes are one above the position in FColors, because the written table's entry 0
    // is the automatic colour; the first colour stored gets index 1.
    if (index >= 0)
        return index + 1;
    FColors.append(rgb);
    return int(FColors.size());
}

void RtfWriter::WriteHeader()
{
    FOut.append("{");
    Word("rtf", 1);
    Word("ansi");
    Word("ansicpg", 1251);
    Word("deff", 0);
    Word("deflang", 1049);
    FOut.append("{");
    Word("fonttbl");
    // Each entry is {\fN\fnil\fcharsetC name;} with N its position in FFonts, the index FontIndex
    // handed out.
    for (int i = 0; i < FFonts.size(); ++i) {
        FOut.append("{");
        Word("f", i);
        Word("fnil");
        Word("fcharset", RtfCodePage::ToCharset(1251));
        WriteFontName(FFonts[i]);
        FOut.append(";}");
    }
    FOut.append("}\r\n");
    // The colour table is left out when no run has a colour; then every \cf and \highlight carries
    // 0.
    if (!FColors.isEmpty()) {
        FOut.append("{");
        Word("colortbl");
        // The leading empty entry is colour 0, the automatic one.
        FOut.append(" ;");
        for (const QRgb rgb : std::as_const(FColors)) {
            Word("red", qRed(rgb));
            Word("green", qGreen(rgb));
            Word("blue", qBlue(rgb));
            FOut.append(";");
        }
        FOut.append("}\r\n");
    }
    // The header ends with a line break after a brace, so the next control word needs no
    // separating blank.
    FDelimit = false;
    Word("viewkind", 4);
    Word("uc", 1);
}

void RtfWriter::WriteBlock(const QTextBlock &block)
{
    // \pard resets paragraph properties, so each block writes only its own; character state is not
    // reset and carries over through FCurrent.
    Word("pard");
    WriteParagraphFormat(block.blockFormat());
    if (block.begin().atEnd()) // the height of an empty line comes from its mark's format
        WriteCharChanges(StateOf(block.charFormat()));
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        WriteCharChanges(StateOf(fragment.charFormat()));
        // Only what the reader keeps is written: a lone surrogate half would read back
        // as U+FFFD and a control not at all, so writing what was read would differ.
        WriteText(RtfReader::Sanitized(fragment.text()));
    }
    Word("par");
    FOut.append("\r\n");
    // The CR LF after \par ends that word, so no blank is owed before the next output.
    FDelimit = false;
}

void RtfWriter::WriteParagraphFormat(const QTextBlockFormat &format)
{
    // Centre is tested first, then right or trailing, then justify; left alignment writes nothing
    // and reads back as the default after \pard.
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        Word("qc");
    else if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
        Word("qr");
    else if (alignment & Qt::AlignJustify)
        Word("qj");
    // Pixels become twips at 15 per pixel, rounded: a 10 px left margin is written as \li150, and
    // a value that rounds to 0 is not written at all.
    const auto twips = [](double pixels) { return int(std::lround(pixels * kTwipsPerPixel)); };
    if (twips(format.textIndent()) != 0)
        Word("fi", twips(format.textIndent()));
    if (twips(format.leftMargin()) != 0)
        Word("li", twips(format.leftMargin()));
    if (twips(format.rightMargin()) != 0)
        Word("ri", twips(format.rightMargin()));
    if (twips(format.topMargin()) != 0)
        Word("sb", twips(format.topMargin()));
    if (twips(format.bottomMargin()) != 0)
        Word("sa", twips(format.bottomMargin()));
}

void RtfWriter::WriteCharChanges(const CharState &next)
{
    // Each property is written only when it differs from FCurrent; turning an attribute off uses
    // the word with parameter 0, as in \b0.
    if (next.font != FCurrent.font)
        Word("f", next.font);
    if (next.halfPoints != FCurrent.halfPoints)
        Word("fs", next.halfPoints);
    if (next.bold != FCurrent.bold)
        next.bold ? Word("b") : Word("b", 0);
    if (next.italic != FCurrent.italic)
        next.italic ? Word("i") : Word("i", 0);
    if (next.underline != FCurrent.underline)
        WriteUnderline(next.underline);
    if (next.strike != FCurrent.strike)
        next.strike ? Word("strike") : Word("strike", 0);
    if (next.verticalAlign != FCurrent.verticalAlign)
        Word(next.verticalAlign == QTextCharFormat::AlignSuperScript ? "super"
             : next.verticalAlign == QTextCharFormat::AlignSubScript ? "sub"
                                                                     : "nosupersub");
    if (next.color != FCurrent.color)
        Word("cf", next.color);
    if (next.background != FCurrent.background)
        Word("highlight", next.background);
    // FCurrent now holds the state the reader has, for the next run's comparison.
    FCurrent = next;
}

void RtfWriter::WriteUnderline(int style)
{
    switch (style) {
    case QTextCharFormat::SingleUnderline: Word("ul"); break;
    case QTextCharFormat::DotLine: Word("uld"); break;
    case QTextCharFormat::DashUnderline: Word("uldash"); break;
    case QTextCharFormat::DashDotLine: Word("uldashd"); break;
    case QTextCharFormat::DashDotDotLine: Word("uldashdd"); break;
    case QTextCharFormat::WaveUnderline:
    // Spell-check underline has no RTF word of its own and is written as a wave.
    case QTextCharFormat::SpellCheckUnderline: Word("ulwave"); break;
    // NoUnderline and any style not listed turn underlining off.
    default: Word("ulnone"); break;
    }
}

void RtfWriter::WriteText(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            const char escaped[] = {'\\', char(u), 0};
            Escape(escaped);
        } else if (u == '\t') {
            Word("tab");
        } else if (u == QChar::LineSeparator) {
            Word("line");
        } else if (u == QChar::Nbsp) {
            Escape("\\~");
        } else if (u == QChar::SoftHyphen) {
            Escape("\\-");
        } else if (u == 0x2011) {
            Escape("\\_");
        } else if (u >= 0x20 && u < 0x7F) {
            // Printable ASCII goes out as itself, through Literal, so a blank is added after a
            // control word when needed.
            Literal(char(u));
        } else if (const unsigned char byte = RtfCodePage::AnsiByte(c)) {
            // A character windows-1251 has is written as its byte in \'hh form; a zero from
            // AnsiByte means it has none and falls through.
            WriteByte(byte);
        } else {
            Word("u", u > 0x7FFF ? int(u) - 0x10000 : int(u));
            FOut.append('?');
            // The '?' ends the control word, so no blank is owed afterwards.
            FDelimit = false;
        }
    }
}

// The name is a table name: windows-1251 text without the entry's terminator.
void RtfWriter::WriteFontName(QStringView name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            const char escaped[] = {'\\', char(u), 0};
            Escape(escaped);
        } else if (u < 0x80) {
            Literal(char(u));
        } else {
            // TableName has already turned every character above 0x7F that windows-1251 lacks into
            // '?', so each one here has a byte.
            WriteByte(RtfCodePage::AnsiByte(c));
        }
    }
}

void RtfWriter::WriteByte(unsigned char byte)
{
    const char *digits = "0123456789abcdef";
    // High nibble first, in lowercase: byte 0xC0 is written \'c0.
    const char escaped[] = {'\\', '\'', digits[byte >> 4], digits[byte & 15], 0};
    Escape(escaped);
}

void RtfWriter::Word(const char *name)
{
    FOut.append('\\').append(name);
    // FDelimit records that a literal written next may need a blank; see Literal.
    FDelimit = true;
}

void RtfWriter::Word(const char *name, int param)
{
    FOut.append('\\').append(name).append(QByteArray::number(param));
    FDelimit = true;
}

void RtfWriter::Literal(char c)
{
    // A blank after a control word is read as its delimiter and dropped, so it does not show in
    // the text.
    if (FDelimit && NeedsBlank(c))
        FOut.append(' ');
    FDelimit = false;
    FOut.append(c);
}

void RtfWriter::Escape(const char *raw)
{
    // Each escape begins with a backslash, which ends a preceding control word by itself, so no
    // blank is written.
    FOut.append(raw);
    FDelimit = false;
}
