#pragma once
#include <QString>

// The base address of a server: how a typed address is completed, and whether the
// program may send a login to it.
namespace ServerAddress {

// Empty stays empty. An address typed with a scheme ("http://", "https://", any other)
// keeps it as typed; one without gets "https://". A "/" is appended when missing.
QString Normalize(const QString &Typed);

// The address of an action: base + "korvanetools.php?action=" + action.
QString ActionUrl(const QString &Base, const QString &Action);

enum TTransport {
    ttSecure,       // https: certificate and host name are checked
    ttLoopback,     // plain http to this machine: nothing leaves it
    ttPlainRemote,  // plain http to another machine: only after the user agreed
    ttUnusable      // not an http or https address
};
TTransport Transport(const QString &Base);

// The host part, for showing the user where a login goes.
QString Host(const QString &Base);

} // namespace ServerAddress
