#pragma once
#include <QString>

class TSConf;

// How the switch view speaks to an agent. The community and the v3 user are the
// user's settings (never part of a project); the v3 pass phrases live only as long
// as the view that was given them.
struct SnmpSettings
{
    enum class Version { V1, V2c, V3 };
    enum class AuthProtocol { SHA, MD5 };
    enum class PrivProtocol { AES, DES };

    Version version = Version::V1;
    QString community = QStringLiteral("public");
    int timeoutMs = 5000;
    int retries = 0;
    // v3, authPriv.
    QString user;
    AuthProtocol authProtocol = AuthProtocol::SHA;
    QString authPassphrase;
    PrivProtocol privProtocol = PrivProtocol::AES;
    QString privPassphrase;

    static constexpr quint16 kDefaultPort = 161;

    // Everything but the pass phrases, under the program's settings.
    static SnmpSettings Load(TSConf &conf);
    void Save(TSConf &conf) const;
};
