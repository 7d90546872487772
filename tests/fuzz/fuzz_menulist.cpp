// The user-menu records of a project over arbitrary bytes: the menu root (with its
// command list) and then the toolbar root that shares it. Besides not crashing or
// running the stack out, whatever was read must write back and read again to the same
// bytes.
#include "core/EKorvaneError.h"
#include "project/TMenuHost.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray Written(TMenuHost &host)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    host.WriteToStream(buffer);
    return buffer.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TMenuHost host;
    try {
        const qint64 consumed = host.ReadFromStream(buffer);
        if (consumed < 0 || consumed > qint64(size))
            std::abort();
    } catch (const EKorvaneError &) {
        return 0;
    }
    QByteArray written = Written(host);
    QBuffer again(&written);
    again.open(QIODevice::ReadOnly);
    TMenuHost back;
    if (back.ReadFromStream(again) != written.size() || Written(back) != written)
        std::abort();
    return 0;
}
