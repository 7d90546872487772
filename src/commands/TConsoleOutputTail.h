#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

// What a console command wrote since the pane last took it, kept as bytes: only the
// end the pane can show is decoded, so a flood costs a scan for line breaks, not a
// conversion of every byte. A character split between two reads is decoded whole.
class TConsoleOutputTail
{
public:
    // Lines: how many of the last lines are kept once more than twice as many came in.
    // MaxBytes: a flood without line breaks is cut to its last half of this.
    TConsoleOutputTail(bool Cp866, int Lines, qsizetype MaxBytes);

    void Append(QByteArrayView Bytes);
    bool IsEmpty() const { return FBytes.isEmpty(); }
    // The text waiting, decoded; empties the tail.
    QString Take();

private:
    void CutToLastLines();
    void CutToLastBytes();

    bool FCp866;
    int FLines;
    qsizetype FMaxBytes;
    QByteArray FBytes;
    qsizetype FLineCount = 0;
    QStringDecoder FUtf8{QStringDecoder::Utf8};
};
