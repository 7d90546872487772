#pragma once
#include <QString>

// Column captions of the interface rows: the names the user sees, and the keys of
// each row's value list.
namespace switchcaption {

// Caption of column N (2..21) of the interface table entry; empty otherwise.
QString IfColumn(int column);

inline const QString kPort = QStringLiteral("Порт");
inline const QString kClientMac = QStringLiteral("MAC подключенного клиента");
inline constexpr int kDescr = 2, kType = 3, kSpeed = 5, kPhysAddress = 6, kAdminStatus = 7, kOperStatus = 8,
                     kLastChange = 9, kInOctets = 10, kOutOctets = 16, kLastColumn = 21;

} // namespace switchcaption
