/*
 * Stores and restores the SNMP options under fixed setting keys. Each enum is written as a small
 * integer code, and Load maps the same codes back. The pass phrases are neither read nor written.
 */
#include "SnmpSettings.h"

#include "core/TSConf.h"

namespace {

const QString kVersion = QStringLiteral("SnmpVersion");
const QString kCommunity = QStringLiteral("SnmpCommunity");
const QString kTimeout = QStringLiteral("SnmpTimeout");
const QString kRetries = QStringLiteral("SnmpRetries");
const QString kUser = QStringLiteral("SnmpV3User");
const QString kAuth = QStringLiteral("SnmpV3Auth");
const QString kPriv = QStringLiteral("SnmpV3Priv");

} // namespace

SnmpSettings SnmpSettings::Load(TSConf &conf)
{
    SnmpSettings s;
    const int version = conf.GetValue(kVersion, 0);
    // Stored version 1 means V2c and 2 means V3. Any other number, including a missing key, means
    // V1.
    s.version = version == 1 ? Version::V2c : version == 2 ? Version::V3 : Version::V1;
    s.community = conf.GetValue(kCommunity, s.community);
    // The time-out is kept between 100 and 60000 ms and the retries between 0 and 10. A stored
    // time-out of 50 loads as 100.
    s.timeoutMs = qBound(100, conf.GetValue(kTimeout, s.timeoutMs), 60000);
    s.retries = qBound(0, conf.GetValue(kRetries, s.retries), 10);
    s.user = conf.GetValue(kUser, QString());
    s.authProtocol = conf.GetValue(kAuth, 0) == 1 ? AuthProtocol::MD5 : AuthProtocol::SHA;
    s.privProtocol = conf.GetValue(kPriv, 0) == 1 ? PrivProtocol::DES : PrivProtocol::AES;
    return s;
}

// Writes the values unclamped; only Load applies the bounds. The codes match Load: version 0/1/2,
// auth 1 for MD5, priv 1 for DES.
void SnmpSettings::Save(TSConf &conf) const
{
    conf.SetValue(kVersion, version == Version::V2c ? 1 : version == Version::V3 ? 2 : 0);
    conf.SetValue(kCommunity, community);
    conf.SetValue(kTimeout, timeoutMs);
    conf.SetValue(kRetries, retries);
    conf.SetValue(kUser, user);
    conf.SetValue(kAuth, authProtocol == AuthProtocol::MD5 ? 1 : 0);
    conf.SetValue(kPriv, privProtocol == PrivProtocol::DES ? 1 : 0);
}
