#pragma once
#include <QByteArray>

// Reads the one entry of a ZIP archive held in memory.
namespace ZipSingleEntry {

enum TStatus {
    zsOne,       // exactly one entry, read whole
    zsNotOne,    // not an archive, or an archive of zero or several entries
    zsTooLarge,  // the entry inflates to more than the cap
    zsDamaged    // the entry cannot be read to its end
};

struct TResult
{
    TStatus Status = zsNotOne;
    QByteArray Bytes;
};

// Never holds more than MaxBytes of inflated data, whatever sizes the archive claims.
TResult Read(const QByteArray &Archive, qint64 MaxBytes);

} // namespace ZipSingleEntry
