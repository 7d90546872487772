#pragma once
#include <QString>

// Dotted IPv4 text as the host layer uses it: leading and trailing blanks ignored,
// exactly four decimal parts 0..255 (a blank inside splits like a dot). The limited
// broadcast 255.255.255.255 parses but is never treated as a node's address.
namespace hostaddress {

bool TryStrToIP4(const QString &text, quint32 &address);
// Parses and is not 255.255.255.255: an address the engine may ping or look up.
bool IsNodeIp4(const QString &text);
// A DNS name by the host-name rules (labels of letters, digits, "-" and "_", 1 to 63
// long, not starting or ending with "-"; at most 253 characters; a final dot allowed):
// what may be pinged, resolved or probed by name.
bool IsHostName(const QString &name);
// The canonical dotted form of a parsed address (first part first).
QString Ip4ToStr(quint32 address);

} // namespace hostaddress
