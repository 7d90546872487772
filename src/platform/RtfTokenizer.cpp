/*
 * Splits RTF bytes into tokens, one per call to Next, with FPos as the only state. The tokens are
 * braces, control words with an optional numeric parameter, control symbols, \'hh bytes and runs
 * of plain text, followed by End once the data is used up. No nesting is tracked; braces are
 * passed on to the caller.
 */
#include "RtfTokenizer.h"

#include <limits>

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RtfTokenizer::RtfTokenizer(QByteArrayView data) : FData(data) {}

RtfTokenizer::Token RtfTokenizer::Next()
{
    while (FPos < FData.size()) {
        const char c = FData[FPos];
        switch (c) {
        case '{':
            ++FPos;
            return {Kind::GroupStart};
        case '}':
            ++FPos;
            return {Kind::GroupEnd};
        case '\\':
            return ReadControl();
        case '\r':
        case '\n':
            ++FPos; // line breaks in the file carry no meaning
            continue;
        default:
            return ReadText();
        }
    }
    return {Kind::End};
}

RtfTokenizer::Token RtfTokenizer::ReadControl()
{
    ++FPos; // the backslash
    // A backslash as the last byte ends the stream.
    if (FPos >= FData.size())
        return {Kind::End};
    const char c = FData[FPos];
    if (IsLetter(c))
        return ReadWord();
    ++FPos;
    if (c == '\'') {
        const int hi = FPos < FData.size() ? HexValue(FData[FPos]) : -1;
        const int lo = FPos + 1 < FData.size() ? HexValue(FData[FPos + 1]) : -1;
        // FPos is already past the quote, so a broken escape such as \'g1 yields an empty Text
        // token, and "g1" is read as text next.
        if (hi < 0 || lo < 0) // a broken escape reads as nothing
            return {Kind::Text};
        FPos += 2;
        Token token{Kind::Hex};
        token.byte = static_cast<unsigned char>(hi * 16 + lo);
        return token;
    }
    Token token{Kind::Symbol};
    // A backslash before a line break is a paragraph mark.
    token.symbol = c == '\r' || c == '\n' ? '\n' : c;
    return token;
}

RtfTokenizer::Token RtfTokenizer::ReadWord()
{
    const qsizetype start = FPos;
    while (FPos < FData.size() && IsLetter(FData[FPos]))
        ++FPos;
    Token token{Kind::Word};
    token.word = FData.sliced(start, FPos - start);
    token.param = ReadParam(token.hasParam);
    if (FPos < FData.size() && FData[FPos] == ' ')
        ++FPos; // the delimiting blank belongs to the word
    // \binN is followed by N raw bytes. They are skipped so they cannot be read as braces or
    // words, and the skip stops at the end of the data.
    if (token.word == "bin") {
        const qsizetype skip = token.param > 0 ? token.param : 0;
        FPos += qMin(skip, FData.size() - FPos);
    }
    return token;
}

int RtfTokenizer::ReadParam(bool &present)
{
    bool negative = false;
    // A '-' counts only when a digit follows, so in "\li-x" the "-x" stays text.
    if (FPos + 1 < FData.size() && FData[FPos] == '-' && IsDigit(FData[FPos + 1])) {
        negative = true;
        ++FPos;
    }
    present = FPos < FData.size() && IsDigit(FData[FPos]);
    qint64 value = 0;
    // Every digit is consumed; the value saturates instead of overflowing.
    while (FPos < FData.size() && IsDigit(FData[FPos])) {
        // \fs99999999999 reads as 2147483647 and its negative as -2147483647. Without digits the
        // parameter is 0 and present is false.
        value = qMin<qint64>(value * 10 + (FData[FPos] - '0'), std::numeric_limits<int>::max());
        ++FPos;
    }
    return int(negative ? -value : value);
}

RtfTokenizer::Token RtfTokenizer::ReadText()
{
    // At least one byte is always consumed, since Next calls this only on characters that start no
    // other token.
    const qsizetype start = FPos;
    while (FPos < FData.size()) {
        const char c = FData[FPos];
        if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n')
            break;
        ++FPos;
    }
    Token token{Kind::Text};
    token.word = FData.sliced(start, FPos - start);
    return token;
}
