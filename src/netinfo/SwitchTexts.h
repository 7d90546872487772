#pragma once
#include "SnmpOid.h"

#include <QByteArray>
#include <QChar>
#include <QString>

// How the switch view shows the numbers an agent sends.
namespace switchtext {

// "1023 б", "1,5 кб", "2 Мб", "3,2 Гб" with the given decimal separator.
QString SizeText(quint64 bytes, QChar decimalSeparator);
// "1 дней, 1:1:01", "0:59"; an hour or a day exactly counts as one.
QString DurationText(quint64 seconds);
// Bits per second as "100Мб/с"; empty for 0.
QString SpeedText(quint64 bitsPerSecond);
// ifType and ifAdminStatus / ifOperStatus as the user reads them.
QString IfTypeText(qint64 type);
QString StatusText(qint64 status);
// Octets as "00:1A:2B" (upper-case hex, colons).
QString HexOctets(const QByteArray &octets);
// The MAC of a forwarding-table OID's tail: exactly six numbers 0..255, else empty.
QString MacFromOidTail(const SnmpOid &tail);
// An SNMP DateAndTime (8 or 11 octets) as "dd.MM.yyyy hh:mm:ss" with the zone when
// given; empty when the octets are not one.
QString DateAndTimeText(const QByteArray &octets);
// The 12 upper-case hex digits of a MAC written in any usual form ("00:1a:2B:..",
// "001A-2B3C-4D5E", "001a.2b3c.4d5e", "001A2B3C4D5E"); empty for anything else.
QString MacKey(const QString &text);

} // namespace switchtext
