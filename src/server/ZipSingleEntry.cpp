#include "server/ZipSingleEntry.h"

#include <zip.h>

#include <memory>

namespace ZipSingleEntry {

namespace {
struct ArchiveCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct FileCloser
{
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};
} // namespace

TResult Read(const QByteArray &Archive, qint64 MaxBytes)
{
    TResult result;
    zip_error_t error;
    zip_error_init(&error);
    // The source does not free the bytes: they stay owned by Archive.
    zip_source_t *source = zip_source_buffer_create(Archive.constData(), zip_uint64_t(Archive.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return result;
    }
    std::unique_ptr<zip_t, ArchiveCloser> zip(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!zip) {
        zip_source_free(source);
        return result;
    }
    if (zip_get_num_entries(zip.get(), 0) != 1)
        return result;
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(zip.get(), 0, 0));
    if (!file) {
        result.Status = zsDamaged;
        return result;
    }
    // Read in pieces and stop at the cap: the size in the directory is the peer's word.
    char chunk[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
        if (n < 0) {
            result.Status = zsDamaged;
            result.Bytes.clear();
            return result;
        }
        if (n == 0)
            break;
        if (result.Bytes.size() + n > MaxBytes) {
            result.Status = zsTooLarge;
            result.Bytes.clear();
            return result;
        }
        result.Bytes.append(chunk, qsizetype(n));
    }
    result.Status = zsOne;
    return result;
}

} // namespace ZipSingleEntry
