#pragma once
#include <QByteArray>
#include <QRgb>
#include <QStringList>
#include <QVector>

class QColor;
class QTextBlock;
class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

// Writes a QTextDocument as the RTF a rich-edit control reads: \ansicpg1251, a font
// table in which every font is Cyrillic (\fcharset204), a colour table, and for each
// paragraph \pard with its alignment and indents followed by the changes of character
// format between runs. Text is 7-bit: windows-1251 characters as \'hh, others as \uN?.
// Only what the reader gives back is written, so writing what was read is stable.
class RtfWriter
{
public:
    explicit RtfWriter(const QTextDocument &document);
    QByteArray Write();

private:
    struct CharState
    {
        int font = -1;
        int halfPoints = -1;
        bool bold = false;
        bool italic = false;
        bool strike = false;
        int underline = 0; // QTextCharFormat::UnderlineStyle
        int verticalAlign = 0;
        int color = 0; // index in the colour table, 0 = automatic
        int background = 0;
    };

    void CollectTables();
    CharState StateOf(const QTextCharFormat &format);
    void WriteHeader();
    void WriteBlock(const QTextBlock &block);
    void WriteParagraphFormat(const QTextBlockFormat &format);
    void WriteCharChanges(const CharState &next);
    void WriteUnderline(int style);
    void WriteText(QStringView text);
    void WriteFontName(QStringView name);
    void WriteByte(unsigned char byte);

    void Word(const char *name);
    void Word(const char *name, int param);
    void Literal(char c);
    void Escape(const char *raw);

    int FontIndex(const QString &family);
    int ColorIndex(const QColor &color);

    const QTextDocument &FDocument;
    QStringList FFonts;
    QVector<QRgb> FColors; // entry 0 of the written table (automatic) is not in here
    QByteArray FOut;
    bool FDelimit = false; // a control word was written last and may need a blank
    CharState FCurrent;
};
