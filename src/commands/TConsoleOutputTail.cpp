#include "commands/TConsoleOutputTail.h"

#include "core/AnsiCodec.h"

#include <algorithm>
#include <cstring>

TConsoleOutputTail::TConsoleOutputTail(bool Cp866, int Lines, qsizetype MaxBytes)
    : FCp866(Cp866), FLines(Lines), FMaxBytes(MaxBytes)
{
}

void TConsoleOutputTail::Append(QByteArrayView Bytes)
{
    FLineCount += std::count(Bytes.begin(), Bytes.end(), '\n');
    FBytes.append(Bytes);
    if (FLineCount > 2 * qsizetype(FLines))
        CutToLastLines();
    if (FBytes.size() > FMaxBytes)
        CutToLastBytes();
}

// A line break is a character of its own in both encodings, so what follows it
// decodes without what came before; the decoder forgets the dropped front.
void TConsoleOutputTail::CutToLastLines()
{
    qsizetype at = FBytes.size() - (FBytes.endsWith('\n') ? 1 : 0);
    for (int seen = 0; seen < FLines; ++seen)
        at = FBytes.lastIndexOf('\n', at - 1);
    FBytes.remove(0, at + 1);
    FLineCount = FLines - (FBytes.endsWith('\n') ? 0 : 1);
    FUtf8.resetState();
}

void TConsoleOutputTail::CutToLastBytes()
{
    qsizetype from = FBytes.size() - FMaxBytes / 2;
    const qsizetype lineStart = FBytes.indexOf('\n', from);
    if (lineStart >= 0) {
        from = lineStart + 1;
    } else {
        // Not inside a character: UTF-8 continuation bytes are 10xxxxxx.
        while (!FCp866 && from < FBytes.size() && (uchar(FBytes[from]) & 0xC0) == 0x80)
            ++from;
    }
    FLineCount -= std::count(FBytes.cbegin(), FBytes.cbegin() + from, '\n');
    FBytes.remove(0, from);
    FUtf8.resetState();
}

QString TConsoleOutputTail::Take()
{
    const QString text = FCp866 ? AnsiCodec::FromOem(FBytes) : FUtf8.decode(FBytes);
    FBytes.clear();
    FLineCount = 0;
    return text;
}
