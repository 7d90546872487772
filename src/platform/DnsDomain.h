#pragma once
#include <QString>

// The machine's DNS domain: the `domain` line of resolv.conf, else the first entry of
// its `search` line, else what follows the first dot of the host's own name. Empty
// when none of these gives one. Read once at start-up by the host layer.
namespace platform {

QString MachineDnsDomain(const QString &resolvConf = QStringLiteral("/etc/resolv.conf"));

} // namespace platform
