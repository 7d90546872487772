/*
 * Builds a ZIP archive through libzip in a temporary file and returns the file's bytes. The
 * QTemporaryDir deletes the file when the function returns. An empty array comes back if the
 * archive can't be created.
 */
#include "ZipBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

QByteArray ZipBytes(const QList<QPair<QByteArray, QByteArray>> &Entries)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("a.zip")).toLocal8Bit();
    int error = 0;
    zip_t *zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return {};
    for (const auto &entry : Entries) {
        // A free flag of 0 leaves the buffer owned by the caller, which is why the entries must
        // still exist when zip_close runs.
        zip_source_t *source = zip_source_buffer(zip, entry.second.constData(), zip_uint64_t(entry.second.size()), 0);
        const zip_int64_t index = zip_file_add(zip, entry.first.constData(), source, ZIP_FL_OVERWRITE);
        // If the entry name repeats, ZIP_FL_OVERWRITE replaces the earlier entry. Level 9 is the
        // strongest deflate.
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    }
    zip_close(zip); // reads the buffers now, while Entries still holds them
    QFile file(QString::fromLocal8Bit(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
