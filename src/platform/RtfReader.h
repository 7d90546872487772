#pragma once
#include "RtfTokenizer.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QTextCursor>

class QTextCharFormat;
#include <QVector>

#include <limits>
#include <vector>

class QTextDocument;

// Reads an RTF document into a QTextDocument: text, fonts, sizes, bold, italic,
// underline, strike-out, colours, super- and subscript, paragraph alignment and
// indents. Destinations it does not render (pictures, objects, style sheets, headers,
// anything marked \*) are skipped whole. Groups keep their state on a heap stack of
// bounded depth, so no input can recurse or grow it without limit.
class RtfReader
{
public:
    explicit RtfReader(QTextDocument &document);
    void Read(QByteArrayView rtf);

    // Text without what would change a document's structure or is no text at all
    // (controls but the tab, paragraph marks, frame and object marks, lone surrogates).
    static QString Sanitized(const QString &text);
    // A font table entry's name as the document gets it: sanitized, without tabs and
    // outer blanks, without the " CYR" of old Windows' Cyrillic variants.
    static QString FontName(const QString &raw);
    // Bytes of a font name kept; the rest of a longer entry is noise.
    static constexpr int kMaxFontNameBytes = 256;

    // Deeper groups share the state of the deepest kept one.
    static constexpr int kMaxDepth = 512;

private:
    enum class Destination { Text, Skip, FontTable, ColorTable };

    struct CharState
    {
        int font = -1;
        int halfPoints = 24;
        bool bold = false;
        bool italic = false;
        bool strike = false;
        bool hidden = false;
        int underline = 0; // QTextCharFormat::UnderlineStyle
        int color = 0;
        int background = 0;
        int verticalAlign = 0; // QTextCharFormat::VerticalAlignment
        bool operator==(const CharState &) const = default;
    };

    struct ParaState
    {
        int alignment = 0; // Qt::Alignment; 0 = left
        int leftIndent = 0; // twips
        int rightIndent = 0;
        int firstIndent = 0;
        int spaceBefore = 0;
        int spaceAfter = 0;
    };

    struct GroupState
    {
        CharState chars;
        ParaState para;
        Destination destination = Destination::Text;
        int unicodeSkip = 1; // \ucN
    };

    struct Font
    {
        QByteArray nameBytes;
        QString name;
        int charset = -1;
        int codePage = 0; // \cpgN, 0 = from the charset
        bool named = false;
    };

    struct ColorEntry
    {
        int red = 0, green = 0, blue = 0;
        bool set = false;
    };

    void OnGroupStart();
    void OnGroupEnd();
    void OnWord(const RtfTokenizer::Token &token);
    void OnSymbol(char symbol);
    void OnText(QByteArrayView text);
    void OnByte(unsigned char byte);

    bool OnDestinationWord(QByteArrayView word);
    bool OnCharWord(QByteArrayView word, bool hasParam, int param);
    bool OnParaWord(QByteArrayView word, int param);
    bool OnSpecialCharWord(QByteArrayView word, int param);
    void OnFontTableWord(QByteArrayView word, int param);
    void OnFontTableText(QByteArrayView text);
    void OnColorTableWord(QByteArrayView word, int param);
    void OnColorTableText(QByteArrayView text);
    void FinishFontEntry();

    bool SkipFallback();
    void AppendBytes(QByteArrayView bytes);
    void AppendChar(char32_t c);
    void DecodePendingBytes();
    void Flush();
    void BreakParagraph();
    void OpenPendingParagraph();
    void ApplyParagraph();
    void Finish();

    int CodePageOf(int font) const;
    QTextCharFormat FormatOf(const CharState &chars) const;
    QColor ColorAt(int index) const;

    GroupState &State() { return FStack.back(); }

    QTextDocument &FDocument;
    QTextCursor FCursor;
    std::vector<GroupState> FStack;
    int FOverflowDepth = 0;
    bool FDone = false;
    bool FNextIsDestination = false; // after \*
    int FFallbackLeft = 0;

    int FDocumentCodePage = 1251;
    int FDefaultFont = 0;
    QHash<int, Font> FFonts;
    int FCurrentFont = std::numeric_limits<int>::min(); // the font table entry being read
    QVector<ColorEntry> FColors;
    ColorEntry FColor;

    QByteArray FPendingBytes;
    int FPendingCodePage = 0;
    QString FPendingText;
    CharState FPendingChars;
    // A \par opens the next paragraph only when something follows it, so the final
    // paragraph mark that rich-edit writes does not add an empty paragraph.
    bool FBreakPending = false;
    bool FCellTabPending = false; // \cell separates cells by a tab before the next one
};
