/*
 * Packs one string into an in-memory ZIP archive with libzip. An empty buffer source is opened as
 * an archive and the content is added as a buffer entry. zip_close then writes the archive into
 * that source, and ReadAll copies it out. Any failure yields an empty string.
 */
#include "ZipReply.h"

#include <zip.h>

#include <memory>

namespace ledger {

namespace {

struct TSourceFree
{
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};

std::string ReadAll(zip_source_t *source)
{
    zip_stat_t stat;
    if (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(source) != 0)
        return {};
    std::string bytes(stat.size, '\0');
    zip_int64_t got = zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    // Reading fewer bytes than the stat size also yields an empty string.
    return got == zip_int64_t(stat.size) ? bytes : std::string();
}

} // namespace

std::string ZipOneEntry(const std::string &entryName, const std::string &content)
{
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, TSourceFree> archive(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!archive)
        return {};
    zip_t *zip = zip_open_from_source(archive.get(), ZIP_TRUNCATE, &error);
    if (!zip)
        return {};
    zip_source_keep(archive.get()); // zip_close would free it otherwise
    // With freep 0, libzip does not copy content, so it must stay alive until zip_close.
    zip_source_t *entry = zip_source_buffer(zip, content.data(), content.size(), 0);
    if (!entry || zip_file_add(zip, entryName.c_str(), entry, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(entry);
        zip_discard(zip);
        return {};
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return {};
    }
    return ReadAll(archive.get());
}

} // namespace ledger
