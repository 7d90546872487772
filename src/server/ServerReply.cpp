/*
 * Turns raw reply bodies into text lines and judges their status. Lines folds CR LF and splits the
 * body, and IsOk checks the first line for the status word and strips it. Join rebuilds a CR LF
 * block for INI parsing, and BinaryOk screens binary bodies. GenericLines first tries to unpack a
 * one-entry ZIP, then falls back to plain text.
 */
#include "server/ServerReply.h"
#include "server/ZipSingleEntry.h"

namespace ServerReply {

QStringList Lines(const QByteArray &Body)
{
    QString text = QString::fromUtf8(Body).trimmed();
    if (text.isEmpty())
        return {};
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.split(QLatin1Char('\n'));
}

bool IsOk(const QStringList &Lines, QStringList *Payload)
{
    if (Lines.isEmpty() || Lines.first().trimmed() != QLatin1String(StatusOk()))
        return false;
    if (Payload)
        *Payload = Lines.mid(1);
    return true;
}

QByteArray Join(const QStringList &Lines)
{
    return Lines.join(QLatin1String("\r\n")).toUtf8();
}

bool BinaryOk(const QByteArray &Body)
{
    const QByteArray marker = StatusError();
    return Body.size() >= marker.size() && !Body.startsWith(marker);
}

QStringList GenericLines(const QByteArray &Body, qint64 MaxInflated)
{
    // "PK" is the ZIP signature. Any read status other than one entry or too large, such as
    // several entries, falls through to reading the raw body as text.
    if (Body.startsWith("PK")) {
        const ZipSingleEntry::TResult entry = ZipSingleEntry::Read(Body, MaxInflated);
        if (entry.Status == ZipSingleEntry::zsOne)
            return Lines(entry.Bytes);
        if (entry.Status == ZipSingleEntry::zsTooLarge)
            return {QStringLiteral("Ответ сервера слишком велик")};
    }
    return Lines(Body);
}

} // namespace ServerReply
