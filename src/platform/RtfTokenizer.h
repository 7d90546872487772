#pragma once
#include <QByteArrayView>

// Splits RTF bytes into groups, control words, control symbols, \'hh bytes and text
// runs. Binary data (\binN) is stepped over here, so that its bytes can never be taken
// for braces or control words; N is clamped to the bytes left.
class RtfTokenizer
{
public:
    enum class Kind { End, GroupStart, GroupEnd, Word, Symbol, Hex, Text };

    struct Token
    {
        Token(Kind k = Kind::End) : kind(k) {}
        Kind kind;
        QByteArrayView word; // Word: the letters; Text: the run
        bool hasParam = false;
        int param = 0;
        char symbol = 0; // Symbol: the character after the backslash
        unsigned char byte = 0; // Hex: the value
    };

    explicit RtfTokenizer(QByteArrayView data);

    Token Next();
    qsizetype Position() const { return FPos; }

private:
    Token ReadControl();
    Token ReadWord();
    Token ReadText();
    int ReadParam(bool &present);

    QByteArrayView FData;
    qsizetype FPos = 0;
};
