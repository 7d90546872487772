#pragma once
#include <QByteArray>
#include <QString>

// What makes a download trustworthy: the version file is signed with the project's
// Ed25519 release key, and the version file names the package's SHA-256.
class UpdateSignature
{
public:
    // The 32-byte public key: the setting "UpdatePublicKey" (64 hex digits) when it
    // holds a well-formed key, else the one built into the program.
    static QByteArray PublicKey();
    static QByteArray BuiltInPublicKey();
    // Whether Signature (64 raw bytes) is a valid signature of Data under Key.
    static bool Verify(const QByteArray &Data, const QByteArray &Signature, const QByteArray &Key);
    // Lower-case hex SHA-256.
    static QString Sha256Hex(const QByteArray &Data);
    // Whether Text is 64 hex digits (blanks around it aside).
    static bool IsSha256Text(const QString &Text);
    // Whether Data hashes to ExpectedHex (hex, any case; an empty or malformed one never matches).
    static bool HashMatches(const QByteArray &Data, const QString &ExpectedHex);
};
