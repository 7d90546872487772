/*
 * Wraps libsodium for update checks: Ed25519 detached signature verification against a configured
 * or built-in public key, and SHA-256 hashing with hex comparison. Verify and Sha256Hex call
 * SodiumReady before touching libsodium, and SodiumReady runs sodium_init once per process.
 */
#include "updater/UpdateSignature.h"

#include "core/TSConf.h"

#include <sodium.h>

namespace {

bool SodiumReady()
{
    // A function-local static runs sodium_init once, thread-safely, and remembers the outcome;
    // sodium_init returns 1 when already initialised, which also counts as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool IsHex(const QString &Text, int Digits)
{
    // Length is checked first, so a 63- or 65-digit string is refused before any character is
    // scanned.
    if (Text.size() != Digits)
        return false;
    for (const QChar c : Text)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !QStringLiteral("abcdefABCDEF").contains(c))
            return false;
    return true;
}

QByteArray KeyFromHex(const QString &Hex)
{
    const QString text = Hex.trimmed();
    // A key must be exactly 64 hex digits (twice the 32 key bytes) after trimming; anything else
    // yields an empty array, which PublicKey treats as no configured key.
    return IsHex(text, 2 * crypto_sign_PUBLICKEYBYTES) ? QByteArray::fromHex(text.toLatin1()) : QByteArray();
}

} // namespace

QByteArray UpdateSignature::BuiltInPublicKey()
{
    return QByteArray::fromHex("7ccfe7856c2a3f45956709239c14de9c6a1291c4812508e34277efabfb415524");
}

QByteArray UpdateSignature::PublicKey()
{
    const QByteArray configured = KeyFromHex(TSConf::Instance().GetValue(QStringLiteral("UpdatePublicKey"), ""));
    return configured.isEmpty() ? BuiltInPublicKey() : configured;
}

bool UpdateSignature::Verify(const QByteArray &Data, const QByteArray &Signature, const QByteArray &Key)
{
    // Wrong sizes are refused before the call because crypto_sign_verify_detached reads exactly 64
    // signature bytes and 32 key bytes through the pointers it is given.
    if (!SodiumReady() || Signature.size() != crypto_sign_BYTES || Key.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(Signature.constData()),
                                       reinterpret_cast<const unsigned char *>(Data.constData()),
                                       quint64(Data.size()),
                                       reinterpret_cast<const unsigned char *>(Key.constData())) == 0;
}

QString UpdateSignature::Sha256Hex(const QByteArray &Data)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    // Called for its one-time initialisation; the hash is computed whatever it reports.
    SodiumReady();
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char *>(Data.constData()), quint64(Data.size()));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), sizeof digest).toHex());
}

bool UpdateSignature::IsSha256Text(const QString &Text)
{
    return IsHex(Text.trimmed(), 2 * crypto_hash_sha256_BYTES);
}

bool UpdateSignature::HashMatches(const QByteArray &Data, const QString &ExpectedHex)
{
    // The format check runs first, so an empty or malformed expected value never matches; trimming
    // before the compare lets surrounding blanks pass, and case is ignored against the lower-case
    // digest.
    return IsSha256Text(ExpectedHex) && ExpectedHex.trimmed().compare(Sha256Hex(Data), Qt::CaseInsensitive) == 0;
}
