// Command lists (*.kcmd) and the short form of a command over arbitrary bytes. The
// first byte picks the reader. A list that was read writes back and reads again to the
// same bytes; a short form survives its own text.
#include "core/AnsiCodec.h"
#include "core/EKorvaneError.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray Written(TExecList &list)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    list.WriteToStream(buffer);
    return buffer.data();
}

void FuzzList(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TExecList list;
    try {
        list.ReadFromStream(buffer);
    } catch (const EKorvaneError &) {
        if (list.Count() != 0)
            std::abort(); // a damaged list leaves the list as it was
        return;
    }
    QByteArray written = Written(list);
    QBuffer again(&written);
    again.open(QIODevice::ReadOnly);
    TExecList back;
    if (back.ReadFromStream(again) != written.size() || Written(back) != written)
        std::abort();
}

void FuzzShortForm(const QByteArray &bytes)
{
    const TFileExec exec(nullptr, AnsiCodec::FromAnsi(bytes));
    const TFileExec back(nullptr, exec.ShortFormatStr());
    if (!exec.Command().trimmed().isEmpty() &&
        (back.Command() != exec.Command() || back.Param() != exec.Param() || back.ShowField() != exec.ShowField()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1)
        FuzzShortForm(bytes);
    else
        FuzzList(bytes);
    return 0;
}
