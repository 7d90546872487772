// Feeds arbitrary bytes to the RTF reader, writes what it read and reads that again:
// nothing may crash, hang or grow without bound, and the written form must be stable.
#include "platform/Rtf.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> app(new QGuiApplication(*argc, *argv));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Half the inputs start as RTF, so the fuzzer need not find the signature first.
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (size > 0 && (data[0] & 1))
        bytes.prepend("{\\rtf1 ");

    QTextDocument document;
    Rtf::ReadInto(bytes, document);
    const QByteArray written = Rtf::Write(document);

    QTextDocument copy;
    Rtf::ReadInto(written, copy);
    if (copy.toRawText() != document.toRawText() || Rtf::Write(copy) != written)
        std::abort();
    return 0;
}
