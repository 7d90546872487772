// Value-list readers over arbitrary bytes: the stream form and the URL-encoded INI text.
// The first byte picks the reader. Besides not crashing, whatever the stream reader
// accepted must write and read back to the same bytes.
#include "core/EKorvaneError.h"
#include "core/TValueList.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray Streamed(const TValueList &list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    list.WriteToStream(buffer);
    return buffer.data();
}

void FuzzStream(const QByteArray &bytes)
{
    QByteArray input = bytes;
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    TValueList list;
    const qint64 consumed = list.ReadFromStream(buffer);
    if (consumed < 0 || consumed > bytes.size() || consumed != buffer.pos())
        std::abort();
    for (int i = 0; i < list.Count(); ++i)
        if (list.IndexOfName(list.Names(i)) < i)
            std::abort(); // a lookup finds the latest entry of a name
    QByteArray written = Streamed(list);
    QBuffer again(&written);
    again.open(QIODevice::ReadOnly);
    TValueList back;
    if (back.ReadFromStream(again) != written.size() || Streamed(back) != written)
        std::abort();
}

void FuzzIni(const QByteArray &bytes)
{
    TValueList list;
    try {
        list.SetURLEncodedINI(bytes);
    } catch (const EKorvaneError &) {
        return;
    }
    // Values survive their own encoding (names are written as they are, so a name
    // holding "=" or a line break cannot, by design of the format).
    TValueList back;
    back.SetURLEncodedINI(list.URLEncodedINI());
    for (int i = 0; i < list.Count(); ++i) {
        const QString &name = list.Names(i);
        if (name.contains(u'=') || name.contains(u'\r') || name.contains(u'\n') || name.contains(u'?'))
            continue;
        if (back.Items(name) != list.Values(i))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1)
        FuzzIni(bytes);
    else
        FuzzStream(bytes);
    return 0;
}
