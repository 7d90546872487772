#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// What a console command wrote since the pane last took it, kept as bytes: only the
// end the pane can show is decoded, so a flood costs a copy, not a conversion of every
// byte. A character split between two reads is decoded whole.
class TConsoleOutputTail
{
public:
    // Once more than TrimBytes wait, only the last Lines lines are kept (or, when those
    // are longer than half of TrimBytes, that many of the last bytes, from a line or
    // character start).
    TConsoleOutputTail(bool Cp866, int Lines, qsizetype TrimBytes);

    void Append(QByteArrayView Bytes);
    bool IsEmpty() const { return FBytes.isEmpty(); }
    // The text waiting, decoded; empties the tail.
    QString Take();

private:
    void Trim();
    qsizetype StartOfLastLines() const;

    bool FCp866;
    int FLines;
    qsizetype FTrimBytes;
    QByteArray FBytes;
    QStringDecoder FUtf8{QStringDecoder::Utf8};
};
