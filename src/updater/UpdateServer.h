#pragma once
#include <QString>

// Where updates come from: the setting "UpdateServerURL" (an http or https address;
// https by default), overridden by the environment variable KORVANE_UPDATE_SERVER for
// runs that must stay on a local server. Always ends with "/".
class UpdateServer
{
public:
    static QString BaseAddress();
    // Whether an update server was named at all. The built-in default is a placeholder
    // until a release server exists, so the silent check at start never sends a lookup
    // for it; only a check the user asks for does.
    static bool Configured();
    static QString DefaultAddress() { return QStringLiteral("https://updates.korvane.example/"); }
    static QString VersionFileAddress() { return BaseAddress() + QStringLiteral("korvane/version"); }
    static QString SignatureAddress() { return BaseAddress() + QStringLiteral("korvane/version.sig"); }
    // Only web addresses are fetched: a version file cannot point the download at a
    // local file or another kind of service.
    static bool IsWebAddress(const QString &Address);
};
