// Font records and line / arc records over arbitrary bytes; the first byte picks the
// reader. Besides not crashing, whatever a reader accepted must write and read back
// to the same bytes.
#include "core/EKorvaneError.h"
#include "gobjects/FontRecord.h"
#include "gobjects/TFont.h"
#include "gobjects/TGArc.h"
#include "gobjects/TGPolyLine.h"
#include "hosts/THostContainerList.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

QByteArray FontBytes(const TFont &font)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FontRecord::WriteFontRecord(buffer, font);
    return buffer.data();
}

void FuzzFont(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TFont font;
    try {
        if (FontRecord::ReadFontRecord(buffer, font) != buffer.pos())
            std::abort();
    } catch (const EKorvaneError &) {
        return;
    }
    QByteArray written = FontBytes(font);
    QBuffer again(&written);
    again.open(QIODevice::ReadOnly);
    TFont back;
    FontRecord::ReadFontRecord(again, back);
    if (!back.SameAs(font) || FontBytes(back) != written)
        std::abort();
}

QByteArray LineBytes(TGPolyLine &line)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    line.WriteToStream(buffer);
    return buffer.data();
}

void FuzzLine(QByteArray bytes, bool arc)
{
    auto make = [arc]() -> std::unique_ptr<TGPolyLine> {
        if (arc)
            return std::make_unique<TGArc>();
        return std::make_unique<TGPolyLine>();
    };
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    auto line = make();
    try {
        line->ReadFromStream(buffer);
    } catch (const EKorvaneError &) {
        return;
    }
    line->GetBoundsRect();
    line->PtInObject(QPoint(0, 0));
    // Reading points marks the object for repainting, so the states settle after one
    // more round; from then on the record must be stable.
    QByteArray written = LineBytes(*line);
    for (int round = 0; round < 2; ++round) {
        QBuffer again(&written);
        again.open(QIODevice::ReadOnly);
        auto back = make();
        if (back->ReadFromStream(again) != written.size())
            std::abort();
        const QByteArray rewritten = LineBytes(*back);
        if (round == 1 && rewritten != written)
            std::abort();
        written = rewritten;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    THostContainerList::Instance(); // lines carry host links
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    switch (data[0] % 3) {
    case 0:
        FuzzFont(bytes);
        break;
    case 1:
        FuzzLine(bytes, false);
        break;
    default:
        FuzzLine(bytes, true);
        break;
    }
    return 0;
}
