#include "commands/TConsoleOutputTail.h"

#include "core/AnsiCodec.h"

#include <cstring>

TConsoleOutputTail::TConsoleOutputTail(bool Cp866, int Lines, qsizetype TrimBytes)
    : FCp866(Cp866), FLines(Lines), FTrimBytes(TrimBytes)
{
}

void TConsoleOutputTail::Append(QByteArrayView Bytes)
{
    FBytes.append(Bytes);
    if (FBytes.size() > FTrimBytes)
        Trim();
}

// Where the last FLines lines begin (a final line break starts no line), or -1 when
// there are not that many.
qsizetype TConsoleOutputTail::StartOfLastLines() const
{
    const char *data = FBytes.constData();
    qsizetype end = FBytes.size() - (FBytes.endsWith('\n') ? 1 : 0);
    for (int seen = 0; seen < FLines; ++seen) {
        const void *at = end > 0 ? ::memrchr(data, '\n', size_t(end)) : nullptr;
        if (!at)
            return -1;
        end = static_cast<const char *>(at) - data;
    }
    return end + 1;
}

// A line break is a character of its own in both encodings, so what follows it decodes
// without what came before; the decoder forgets the dropped front.
void TConsoleOutputTail::Trim()
{
    qsizetype from = StartOfLastLines();
    if (from < 0 || FBytes.size() - from > FTrimBytes / 2) {
        from = FBytes.size() - FTrimBytes / 2;
        const void *lineEnd = ::memchr(FBytes.constData() + from - 1, '\n', size_t(FBytes.size() - from));
        if (lineEnd) {
            from = static_cast<const char *>(lineEnd) - FBytes.constData() + 1;
        } else {
            // Not inside a character: UTF-8 continuation bytes are 10xxxxxx.
            while (!FCp866 && from < FBytes.size() && (uchar(FBytes[from]) & 0xC0) == 0x80)
                ++from;
        }
    }
    FBytes.remove(0, from);
    FUtf8.resetState();
}

QString TConsoleOutputTail::Take()
{
    const QString text = FCp866 ? AnsiCodec::FromOem(FBytes) : FUtf8.decode(FBytes);
    FBytes.clear();
    return text;
}
