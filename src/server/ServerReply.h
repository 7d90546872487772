#pragma once
#include <QByteArray>
#include <QStringList>

// How the bodies of the server's replies are read.
namespace ServerReply {

// The first line of every good text reply.
inline QByteArray StatusOk() { return QByteArrayLiteral("server_status_ok"); }
inline QByteArray StatusError() { return QByteArrayLiteral("server_status_error"); }
inline QByteArray StatusNoData() { return QByteArrayLiteral("server_status_nodata"); }

// The body as UTF-8 text, trimmed, in lines (CR LF or LF).
QStringList Lines(const QByteArray &Body);
// True when the first line, trimmed, is the status word (exact letter case); Payload
// then gets the lines after it.
bool IsOk(const QStringList &Lines, QStringList *Payload = nullptr);
// The lines joined with CR LF, as URL-encoded INI bytes for the value list.
QByteArray Join(const QStringList &Lines);

// A binary reply (a map or a picture) fails when shorter than 19 bytes or when it
// starts with the error marker.
bool BinaryOk(const QByteArray &Body);

// The generic request's reading: a body starting with "PK" that is a ZIP archive of
// exactly one entry gives that entry's text (inflated up to MaxInflated bytes, else
// the reply counts as unreadable); anything else is read as text.
QStringList GenericLines(const QByteArray &Body, qint64 MaxInflated);

} // namespace ServerReply
