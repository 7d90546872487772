#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstring>

// A record's fields as the server sends them: URL-encoded INI lines, name "=" value,
// values percent-encoded UTF-8. Read here without a value list, as bytes and in place,
// because a full inventory is tens of thousands of records on the main thread.
namespace DBRecordText {

// Percent-decodes Raw ("+" is a blank) into UTF-8 bytes, replacing Out. False on a bad
// escape (the record is damaged and left out); an escape cut short at the end is
// dropped.
bool DecodeBytes(QStringView Raw, QByteArray &Out);
// The same over bytes, written over themselves (the result is never longer): the
// decoded length, or -1 on a bad escape.
qsizetype DecodeInPlace(char *Begin, char *End);
// Decodes a value straight to text into Buffer (its first Length units; Buffer is
// only ever grown). False on a bad escape.
bool DecodeText(QByteArrayView Raw, QString &Buffer, qsizetype &Length);

// Calls Field(name, raw value) for each "name=value" line of the UTF-8 text; other
// lines are skipped. The views are valid during the call only. Stops with false when
// Field does (a damaged value).
template <typename TField> bool ForEachField(QByteArrayView Text, TField &&Field)
{
    const char *p = Text.data();
    const char *const end = p + Text.size();
    while (p < end) {
        // A line ends at CR or LF, whichever comes first.
        const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        if (!lineEnd)
            lineEnd = end;
        if (const void *cr = std::memchr(p, '\r', size_t(lineEnd - p)))
            lineEnd = static_cast<const char *>(cr);
        const char *eq = static_cast<const char *>(std::memchr(p, '=', size_t(lineEnd - p)));
        if (eq && eq > p && !Field(QByteArrayView(p, eq - p), QByteArrayView(eq + 1, lineEnd - eq - 1)))
            return false;
        p = lineEnd + 1;
    }
    return true;
}

} // namespace DBRecordText
