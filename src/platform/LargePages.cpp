/*
 * Puts large, fill-once memory on 2 MiB pages. Advise marks the whole large pages inside a range,
 * and NewImage allocates big images 2 MiB-aligned and advised, then hands the block to QImage with
 * a free callback.
 */
#include "platform/LargePages.h"

#include <cstdlib>
#include <limits>

#include <sys/mman.h>

namespace LargePages {

namespace {

constexpr quintptr kLargePage = 2 * 1024 * 1024;

} // namespace

void Advise(void *Data, qsizetype Size)
{
#ifdef MADV_HUGEPAGE
    // begin rounds up and end rounds down to 2 MiB boundaries. Example: Data at 1 MiB with Size 6
    // MiB gives begin 2 MiB and end 6 MiB, so 4 MiB is advised. A range holding no whole large
    // page advises nothing.
    const quintptr begin = (quintptr(Data) + kLargePage - 1) & ~(kLargePage - 1);
    const quintptr end = (quintptr(Data) + quintptr(Size)) & ~(kLargePage - 1);
    if (Data && end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    Q_UNUSED(Data);
    Q_UNUSED(Size);
#endif
}

QImage NewImage(QSize Size, QImage::Format Format)
{
    const qint64 depth = QImage::toPixelFormat(Format).bitsPerPixel();
    const qint64 bytesPerLine = ((qint64(Size.width()) * depth + 31) / 32) * 4;
    const qint64 bytes = bytesPerLine * Size.height();
    // Empty images, images under two large pages (4 MiB) and rows too long for int stay ordinary.
    // Example: 1000 px at 32 bits gives (32000+31)/32·4 = 4000 bytes per row, so 1049 rows or more
    // qualify.
    if (Size.isEmpty() || bytes < qint64(2 * kLargePage) || bytesPerLine > std::numeric_limits<int>::max())
        return QImage(Size, Format);
    // aligned_alloc wants a size that is a multiple of the alignment, so bytes round up to whole 2
    // MiB pages.
    const size_t rounded = size_t((bytes + kLargePage - 1) & ~qint64(kLargePage - 1));
    void *memory = std::aligned_alloc(kLargePage, rounded);
    if (!memory)
        return QImage();
    Advise(memory, qsizetype(rounded));
    // QImage calls the cleanup with memory when its last copy goes, which frees the block.
    return QImage(static_cast<uchar *>(memory), Size.width(), Size.height(), qsizetype(bytesPerLine), Format,
                  [](void *p) { std::free(p); }, memory);
}

} // namespace LargePages
