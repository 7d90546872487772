/*
 * Builds QTextDocument content from RTF. Read pulls tokens from RtfTokenizer and hands each to a
 * handler that works on the top of FStack, a stack of group states copied on every open brace.
 * Font and colour tables are gathered into FFonts and FColors and looked up later by index. Text
 * bytes collect in FPendingBytes while character state and code page stay the same; they are then
 * decoded, and Flush sanitizes and inserts them with one format. Paragraph and cell breaks are
 * deferred through flags, and Finish must run to flush the last run.
 */
#include "RtfReader.h"

#include "RtfCodePage.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>

#include <algorithm>
#include <iterator>

namespace {

// Destinations whose content is never shown, even when written without \*.
constexpr const char *kSkippedDestinations[] = {
    "aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atndate", "atnid", "author",
    "bkmkend", "bkmkstart", "colorschememapping", "comment", "company", "datastore", "docvar",
    "doccomm", "fldinst", "filetbl", "footer", "footerf", "footerl", "footerr", "footnote",
    "ftncn", "ftnsep", "ftnsepc", "generator", "header", "headerf", "headerl", "headerr",
    "info", "keywords", "latentstyles", "listoverridetable", "listtable", "mmathPr",
    "nonshppict", "object", "operator", "pgdsctbl", "pict", "pn", "private", "protusertbl",
    "revtbl", "rsidtbl", "shp", "stylesheet", "subject", "tc", "tcn", "template",
    "themedata", "title", "txe", "userprops", "xe", "xform", "xmlnstbl",
};

struct SpecialChar
{
    const char *word;
    char16_t character;
};

constexpr SpecialChar kSpecialChars[] = {
    {"tab", u'\t'}, {"line", 0x2028}, {"emdash", 0x2014}, {"endash", 0x2013},
    {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005}, {"bullet", 0x2022},
    {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
    {"zwj", 0x200D}, {"zwnj", 0x200C}, {"ltrmark", 0x200E}, {"rtlmark", 0x200F},
};

struct UnderlineWord
{
    const char *word;
    QTextCharFormat::UnderlineStyle style;
};

constexpr UnderlineWord kUnderlines[] = {
    {"ul", QTextCharFormat::SingleUnderline},    {"ulw", QTextCharFormat::SingleUnderline},
    {"uldb", QTextCharFormat::SingleUnderline},  {"ulth", QTextCharFormat::SingleUnderline},
    {"uld", QTextCharFormat::DotLine},           {"ulthd", QTextCharFormat::DotLine},
    {"uldash", QTextCharFormat::DashUnderline},  {"ulthdash", QTextCharFormat::DashUnderline},
    {"uldashd", QTextCharFormat::DashDotLine},   {"uldashdd", QTextCharFormat::DashDotDotLine},
    {"ulwave", QTextCharFormat::WaveUnderline},  {"ulhwave", QTextCharFormat::WaveUnderline},
    {"ululdbwave", QTextCharFormat::WaveUnderline}, {"ulnone", QTextCharFormat::NoUnderline},
};

// Word's limits: sizes up to 1638 pt, indents up to 22 inches.
constexpr int kMaxHalfPoints = 3276;
constexpr int kMaxTwips = 31680;
constexpr double kTwipsPerPixel = 15.0; // 1440 twips an inch at 96 pixels an inch

// A bare word such as \b turns the property on, \b0 turns it off, and any other number, \b2
// included, turns it on.
bool Flag(bool hasParam, int param) { return !hasParam || param != 0; }

int Twips(int param) { return std::clamp(param, -kMaxTwips, kMaxTwips); }

// Characters that would change the document's structure or are not text at all.
bool Droppable(char16_t c)
{
    return (c < 0x20 && c != u'\t') || c == 0x7F || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1
           || c == 0xFFFC;
}

} // namespace

// A high surrogate directly followed by a low one is copied with it, and any other surrogate
// becomes U+FFFD. For example, "a", U+0001, "b" becomes "ab".
QString RtfReader::Sanitized(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append(c).append(text[++i]);
        } else if (c.isSurrogate()) {
            out.append(QChar(0xFFFD));
        } else if (!Droppable(c.unicode())) {
            out.append(c);
        }
    }
    return out;
}

QString RtfReader::FontName(const QString &raw)
{
    QString name = RtfReader::Sanitized(raw).remove(QLatin1Char('\t')).trimmed();
    // Old Windows names its Cyrillic font variants "Arial CYR" and the like.
    while (name.endsWith(QLatin1String(" CYR"))) {
        // The loop strips repeated suffixes, so "Arial CYR CYR" ends up as "Arial".
        name.chop(4);
        name = name.trimmed();
    }
    return name;
}

RtfReader::RtfReader(QTextDocument &document) : FDocument(document), FCursor(&document)
{
    GroupState outside;
    // This bottom state is never popped, and OnGroupStart gives the first real group the Text
    // destination.
    outside.destination = Destination::Skip; // bytes before "{\rtf" are no text
    FStack.push_back(outside);
}

void RtfReader::Read(QByteArrayView rtf)
{
    RtfTokenizer tokenizer(rtf);
    // Only Finish sets FDone, either at the End token or when the document's outer group closes,
    // so bytes after that closing brace are never read.
    while (!FDone) {
        const RtfTokenizer::Token token = tokenizer.Next();
        switch (token.kind) {
        case RtfTokenizer::Kind::End:
            Finish();
            break;
        case RtfTokenizer::Kind::GroupStart:
            OnGroupStart();
            break;
        case RtfTokenizer::Kind::GroupEnd:
            OnGroupEnd();
            break;
        case RtfTokenizer::Kind::Word:
            OnWord(token);
            break;
        case RtfTokenizer::Kind::Symbol:
            OnSymbol(token.symbol);
            break;
        case RtfTokenizer::Kind::Hex:
            OnByte(token.byte);
            break;
        case RtfTokenizer::Kind::Text:
            OnText(token.word);
            break;
        }
    }
}

void RtfReader::OnGroupStart()
{
    FFallbackLeft = 0;
    FNextIsDestination = false;
    // Past kMaxDepth a group only bumps FOverflowDepth, so its words act on the deepest kept
    // state, and its closing brace pops nothing.
    if (int(FStack.size()) >= kMaxDepth) {
        ++FOverflowDepth;
        return;
    }
    // The new group starts as a copy of its parent; popping it on the closing brace restores the
    // parent's formatting.
    GroupState inner = FStack.back();
    if (FStack.size() == 1)
        inner.destination = Destination::Text;
    FStack.push_back(inner);
}

void RtfReader::OnGroupEnd()
{
    FFallbackLeft = 0;
    FNextIsDestination = false;
    if (FOverflowDepth > 0) {
        --FOverflowDepth;
        return;
    }
    // A font entry written as {\f1 Name} without its ';' is completed when its group closes.
    if (State().destination == Destination::FontTable)
        FinishFontEntry();
    if (FStack.size() == 1) // a stray brace before the document
        return;
    if (FStack.size() == 2) { // the document's own group ends it
        Finish();
        return;
    }
    FStack.pop_back();
}

void RtfReader::OnWord(const RtfTokenizer::Token &token)
{
    const QByteArrayView word = token.word;
    GroupState &state = State();
    if (FNextIsDestination) {
        // The word after \* is consumed here and never interpreted, so even \fonttbl inside a \*
        // group hides that group.
        FNextIsDestination = false;
        if (state.destination != Destination::Skip)
            state.destination = Destination::Skip; // no destination marked \* is shown
        return;
    }
    switch (state.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        OnFontTableWord(word, token.param);
        return;
    case Destination::ColorTable:
        OnColorTableWord(word, token.param);
        return;
    case Destination::Text:
        break;
    }
    // This check follows the destination switch, so in Text a whole control word counts as one
    // fallback character, like one text byte or one \'hh.
    if (SkipFallback())
        return;
    if (OnDestinationWord(word))
        return;
    if (word == "u") {
        const int code = token.param < 0 ? token.param + 0x10000 : token.param;
        AppendChar(code >= 0 && code <= 0xFFFF ? char32_t(code) : char32_t(0xFFFD));
        FFallbackLeft = state.unicodeSkip;
        return;
    }
    if (word == "uc") {
        state.unicodeSkip = std::max(token.param, 0);
    } else if (word == "ansicpg") {
        if (token.param > 0)
            FDocumentCodePage = token.param;
    } else if (word == "mac") {
        FDocumentCodePage = 10000;
    } else if (word == "pc") {
        FDocumentCodePage = 437;
    } else if (word == "pca") {
        FDocumentCodePage = 850;
    } else if (word == "deff") {
        FDefaultFont = token.param;
    } else if (!OnCharWord(word, token.hasParam, token.param) && !OnParaWord(word, token.param)) {
        OnSpecialCharWord(word, token.param);
    }
}

bool RtfReader::OnDestinationWord(QByteArrayView word)
{
    Destination destination;
    if (word == "fonttbl")
        destination = Destination::FontTable;
    else if (word == "colortbl")
        destination = Destination::ColorTable;
    else if (std::any_of(std::begin(kSkippedDestinations), std::end(kSkippedDestinations),
                         [&](const char *name) { return word == name; }))
        destination = Destination::Skip;
    else
        return false;
    // At document level the word is still consumed and reported as handled, so a bare \fonttbl
    // there neither hides the whole document nor reaches the formatting handlers.
    if (FStack.size() > 2) // a destination needs its own group
        State().destination = destination;
    return true;
}

bool RtfReader::OnCharWord(QByteArrayView word, bool hasParam, int param)
{
    CharState &chars = State().chars;
    // \plain resets the font to -1, which means the \deff font. \fs with 0, a negative or no
    // number gives 24 half-points, and larger sizes stop at kMaxHalfPoints, so \fs5000 gives 1638
    // pt.
    if (word == "plain")
        chars = CharState();
    else if (word == "f")
        chars.font = param;
    else if (word == "fs")
        chars.halfPoints = param > 0 ? std::min(param, kMaxHalfPoints) : 24;
    else if (word == "b")
        chars.bold = Flag(hasParam, param);
    else if (word == "i")
        chars.italic = Flag(hasParam, param);
    else if (word == "strike" || word == "striked")
        chars.strike = Flag(hasParam, param);
    else if (word == "v")
        chars.hidden = Flag(hasParam, param);
    else if (word == "cf")
        chars.color = param;
    else if (word == "highlight" || word == "cb" || word == "chcbpat")
        chars.background = param;
    else if (word == "super")
        chars.verticalAlign = Flag(hasParam, param) ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
    else if (word == "sub")
        chars.verticalAlign = Flag(hasParam, param) ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
    else if (word == "up") // a raised or lowered run is how word processors write indices
        chars.verticalAlign = param > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
    else if (word == "dn")
        chars.verticalAlign = param > 0 ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
    else if (word == "nosupersub")
        chars.verticalAlign = QTextCharFormat::AlignNormal;
    else {
        const auto underline = std::find_if(std::begin(kUnderlines), std::end(kUnderlines),
                                            [&](const UnderlineWord &u) { return word == u.word; });
        if (underline == std::end(kUnderlines))
            return false;
        chars.underline = Flag(hasParam, param) ? underline->style : QTextCharFormat::NoUnderline;
    }
    return true;
}

bool RtfReader::OnParaWord(QByteArrayView word, int param)
{
    ParaState &para = State().para;
    // Alignment 0 leaves the block's alignment unset, which is left. Indents and spacings are
    // clamped to plus or minus kMaxTwips before ApplyParagraph turns them into pixels.
    if (word == "pard")
        para = ParaState();
    else if (word == "ql")
        para.alignment = 0;
    else if (word == "qc")
        para.alignment = Qt::AlignHCenter;
    else if (word == "qr")
        para.alignment = Qt::AlignRight;
    else if (word == "qj" || word == "qd")
        para.alignment = Qt::AlignJustify;
    else if (word == "li" || word == "lin")
        para.leftIndent = Twips(param);
    else if (word == "ri" || word == "rin")
        para.rightIndent = Twips(param);
    else if (word == "fi")
        para.firstIndent = Twips(param);
    else if (word == "sb")
        para.spaceBefore = Twips(param);
    else if (word == "sa")
        para.spaceAfter = Twips(param);
    else
        return false;
    return true;
}

bool RtfReader::OnSpecialCharWord(QByteArrayView word, int)
{
    if (word == "par" || word == "sect" || word == "page") {
        BreakParagraph();
    } else if (word == "row") {
        // Clearing the pending tab keeps the row's last \cell from putting a tab before the next
        // row's first text.
        FCellTabPending = false;
        BreakParagraph();
    } else if (word == "cell" || word == "nestcell") {
        OpenPendingParagraph(); // an empty cell still counts
        // For "a\cell b\cell\row" the tab owed after "a" is written just before "b", giving "a",
        // tab, "b" in one paragraph.
        FCellTabPending = true;
    } else {
        const auto special = std::find_if(std::begin(kSpecialChars), std::end(kSpecialChars),
                                          [&](const SpecialChar &s) { return word == s.word; });
        if (special == std::end(kSpecialChars))
            return false; // unknown words are ignored
        AppendChar(special->character);
    }
    return true;
}

void RtfReader::OnSymbol(char symbol)
{
    GroupState &state = State();
    if (symbol == '*') {
        FNextIsDestination = true;
        return;
    }
    FNextIsDestination = false;
    if (state.destination == Destination::FontTable) {
        // In the font table only escaped \, { and } join the font name.
        if (symbol == '\\' || symbol == '{' || symbol == '}')
            OnFontTableText(QByteArrayView(&symbol, 1));
        return;
    }
    if (state.destination != Destination::Text || SkipFallback())
        return;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        // Escaped literal characters take the byte path, so they join the current run and its code
        // page like plain text.
        AppendBytes(QByteArrayView(&symbol, 1));
        break;
    case '~':
        AppendChar(0x00A0);
        break;
    case '-':
        AppendChar(0x00AD);
        break;
    case '_':
        AppendChar(0x2011);
        break;
    case '\n':
        // The tokenizer reports a backslash before a line break as '\n', read here as \par.
        BreakParagraph();
        break;
    default:
        break; // index marks and the like
    }
}

void RtfReader::OnText(QByteArrayView text)
{
    FNextIsDestination = false;
    switch (State().destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        OnFontTableText(text);
        return;
    case Destination::ColorTable:
        OnColorTableText(text);
        return;
    case Destination::Text:
        break;
    }
    const qsizetype skipped = std::min<qsizetype>(FFallbackLeft, text.size());
    FFallbackLeft -= int(skipped);
    AppendBytes(text.sliced(skipped));
}

void RtfReader::OnByte(unsigned char byte)
{
    FNextIsDestination = false;
    const char c = char(byte);
    if (State().destination == Destination::FontTable)
        OnFontTableText(QByteArrayView(&c, 1));
    else if (State().destination == Destination::Text && !SkipFallback())
        AppendBytes(QByteArrayView(&c, 1));
}

void RtfReader::OnFontTableWord(QByteArrayView word, int param)
{
    // \f completes the previous entry and starts a new one; a repeated font number replaces the
    // earlier entry.
    if (word == "f") {
        FinishFontEntry();
        FCurrentFont = param;
        FFonts[param] = Font();
        return;
    }
    // Words before the first \f find nothing, because FCurrentFont starts at INT_MIN, a value
    // ReadParam never yields.
    const auto font = FFonts.find(FCurrentFont);
    if (font == FFonts.end())
        return;
    if (word == "fcharset")
        font->charset = param;
    else if (word == "cpg")
        font->codePage = param;
}

void RtfReader::OnFontTableText(QByteArrayView text)
{
    auto it = FFonts.find(FCurrentFont);
    // Once the entry is named, its further text is ignored until the next \f.
    if (it == FFonts.end() || it->named)
        return;
    for (const char c : text) {
        if (c == ';') {
            FinishFontEntry();
            return;
        }
        if (it->nameBytes.size() < kMaxFontNameBytes)
            it->nameBytes.append(c);
    }
}

void RtfReader::FinishFontEntry()
{
    auto it = FFonts.find(FCurrentFont);
    if (it == FFonts.end() || it->named)
        return;
    // CodePageOf of the entry itself decodes the name, so only \fcharset or \cpg read before its
    // ';' affect it.
    it->name = FontName(RtfCodePage::Decode(CodePageOf(FCurrentFont), it->nameBytes));
    it->nameBytes.clear();
    it->named = true;
}

void RtfReader::OnColorTableWord(QByteArrayView word, int param)
{
    const int value = std::clamp(param, 0, 255);
    if (word == "red")
        FColor.red = value;
    else if (word == "green")
        FColor.green = value;
    else if (word == "blue")
        FColor.blue = value;
    else
        return;
    // Only a colour word marks the entry as set; an entry without one stays unset, and ColorAt
    // treats it as no colour.
    FColor.set = true;
}

void RtfReader::OnColorTableText(QByteArrayView text)
{
    for (const char c : text) {
        if (c == ';') {
            // Each ';' appends the entry read so far. In {\colortbl;\red255\green0\blue0;} entry 0
            // is unset and \cf1 gives red.
            FColors.append(FColor);
            FColor = ColorEntry();
        }
    }
}

bool RtfReader::SkipFallback()
{
    if (FFallbackLeft <= 0)
        return false;
    --FFallbackLeft;
    return true;
}

void RtfReader::AppendBytes(QByteArrayView bytes)
{
    const CharState &chars = State().chars;
    // Hidden text returns before a pending paragraph is opened, so hidden content alone after a
    // \par adds no paragraph.
    if (bytes.isEmpty() || chars.hidden)
        return;
    OpenPendingParagraph();
    const int codePage = CodePageOf(chars.font);
    // Bytes keep accumulating across tokens until the state or code page changes, so a double-byte
    // character written as two \'hh escapes is decoded as one.
    if (!(chars == FPendingChars) || codePage != FPendingCodePage) {
        Flush();
        FPendingChars = chars;
        FPendingCodePage = codePage;
    }
    FPendingBytes.append(bytes.data(), bytes.size());
}

void RtfReader::AppendChar(char32_t c)
{
    const CharState &chars = State().chars;
    if (chars.hidden)
        return;
    OpenPendingParagraph();
    // Only the character state is compared, since a Unicode character needs no code page.
    // Still-pending bytes are decoded first, so the text keeps its order.
    if (!(chars == FPendingChars)) {
        Flush();
        FPendingChars = chars;
        FPendingCodePage = CodePageOf(chars.font);
    }
    DecodePendingBytes();
    FPendingText.append(QChar(char16_t(c)));
}

void RtfReader::DecodePendingBytes()
{
    if (FPendingBytes.isEmpty())
        return;
    FPendingText += RtfCodePage::Decode(FPendingCodePage, FPendingBytes);
    FPendingBytes.clear();
}

void RtfReader::Flush()
{
    DecodePendingBytes();
    if (FPendingText.isEmpty())
        return;
    const QString text = Sanitized(FPendingText);
    FPendingText.clear();
    if (!text.isEmpty())
        FCursor.insertText(text, FormatOf(FPendingChars));
}

void RtfReader::OpenPendingParagraph()
{
    if (FBreakPending) {
        FBreakPending = false;
        Flush();
        // The preceding Flush keeps the previous run in the old block. The new block's paragraph
        // format is set only when it is itself ended, by BreakParagraph or Finish.
        FCursor.insertBlock(QTextBlockFormat(), FormatOf(State().chars));
    }
    if (FCellTabPending) {
        FCellTabPending = false;
        AppendChar(u'\t');
    }
}

void RtfReader::BreakParagraph()
{
    // Opening the pending paragraph first means \par\par leaves one empty paragraph between the
    // texts, formatted by the second \par.
    OpenPendingParagraph();
    Flush();
    // The ended paragraph takes the paragraph state current at its \par, not at its start.
    ApplyParagraph();
    FBreakPending = true;
}

void RtfReader::ApplyParagraph()
{
    const ParaState &para = State().para;
    QTextBlockFormat format;
    if (para.alignment != 0)
        format.setAlignment(Qt::Alignment(para.alignment));
    // Twips become pixels by dividing by 15, so \li720 gives a 48-pixel left margin. Zero values
    // are left unset, and setBlockFormat replaces the block's whole format.
    if (para.leftIndent != 0)
        format.setLeftMargin(para.leftIndent / kTwipsPerPixel);
    if (para.rightIndent != 0)
        format.setRightMargin(para.rightIndent / kTwipsPerPixel);
    if (para.firstIndent != 0)
        format.setTextIndent(para.firstIndent / kTwipsPerPixel);
    if (para.spaceBefore != 0)
        format.setTopMargin(para.spaceBefore / kTwipsPerPixel);
    if (para.spaceAfter != 0)
        format.setBottomMargin(para.spaceAfter / kTwipsPerPixel);
    FCursor.setBlockFormat(format);
}

void RtfReader::Finish()
{
    if (FDone)
        return;
    FDone = true;
    Flush();
    if (!FBreakPending) // the last paragraph had no mark of its own
        ApplyParagraph();
}

int RtfReader::CodePageOf(int font) const
{
    // Font -1 means the \deff font. A font missing from the table uses the document code page, and
    // \cpg wins over \fcharset.
    const auto it = FFonts.constFind(font < 0 ? FDefaultFont : font);
    if (it == FFonts.cend())
        return FDocumentCodePage;
    if (it->codePage > 0)
        return it->codePage;
    return RtfCodePage::FromCharset(it->charset, FDocumentCodePage);
}

QColor RtfReader::ColorAt(int index) const
{
    // An out-of-range index or an unset entry gives an invalid QColor, which FormatOf skips,
    // leaving the default colour.
    if (index < 0 || index >= FColors.size() || !FColors[index].set)
        return {};
    const ColorEntry &entry = FColors[index];
    return QColor(entry.red, entry.green, entry.blue);
}

QTextCharFormat RtfReader::FormatOf(const CharState &chars) const
{
    QTextCharFormat format;
    const auto font = FFonts.constFind(chars.font < 0 ? FDefaultFont : chars.font);
    if (font != FFonts.cend() && !font->name.isEmpty())
        format.setFontFamilies(QStringList{font->name});
    // The point size is always set, unlike the other properties; the default 24 half-points gives
    // 12 pt.
    format.setFontPointSize(chars.halfPoints / 2.0);
    if (chars.bold)
        format.setFontWeight(QFont::Bold);
    if (chars.italic)
        format.setFontItalic(true);
    if (chars.strike)
        format.setFontStrikeOut(true);
    if (chars.underline != QTextCharFormat::NoUnderline)
        format.setUnderlineStyle(QTextCharFormat::UnderlineStyle(chars.underline));
    if (chars.verticalAlign != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(QTextCharFormat::VerticalAlignment(chars.verticalAlign));
    const QColor foreground = ColorAt(chars.color);
    if (foreground.isValid())
        format.setForeground(foreground);
    const QColor background = ColorAt(chars.background);
    if (background.isValid())
        format.setBackground(background);
    return format;
}
