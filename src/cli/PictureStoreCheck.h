#pragma once
#include <QByteArray>
#include <QString>

// The program reads a picture store leniently (a count beyond the end reads what is
// there, a short picture keeps the bytes it got). korvanectl must not describe or
// write back such a store as if it were whole, so it walks the bytes first.
namespace cli {

struct TStoreCheck
{
    bool Ok = false;
    qint64 End = 0;  // where the store ends (valid when Ok)
    QString Problem; // why it is not whole, naming the offset (when not Ok)
};

// Walks the store stream that begins at Offset in Bytes.
TStoreCheck CheckPictureStore(const QByteArray &Bytes, qint64 Offset);

} // namespace cli
