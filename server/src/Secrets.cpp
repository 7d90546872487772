/*
 * Wraps libsodium for password hashes and session tokens. HashPassword and VerifyPassword each
 * hold one of two THashSlot permits for the whole Argon2id run, so a third caller blocks until one
 * finishes. Tokens are 32 random bytes in hex, and TokenDigest keeps only their unkeyed BLAKE2b
 * digest.
 */
#include "Secrets.h"

#include <sodium.h>

#include <semaphore>

namespace ledger {

namespace {

// Argon2id with 19 MiB and two passes: slow for a guesser, and with at most
// two hashes at a time a burst of logins cannot exhaust the memory.
constexpr unsigned long long kOpsLimit = 2;
constexpr size_t kMemLimit = 19u * 1024u * 1024u;
std::counting_semaphore<2> gHashSlots(2);

class THashSlot
{
public:
    THashSlot() { gHashSlots.acquire(); }
    ~THashSlot() { gHashSlots.release(); }
};

std::string Hex(const unsigned char *bytes, size_t size)
{
    // One extra byte for the NUL that sodium_bin2hex writes; pop_back drops it, so 32 bytes give
    // exactly 64 characters.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back();
    return out;
}

} // namespace

bool TSecrets::Init()
{
    return sodium_init() >= 0;
}

std::string TSecrets::HashPassword(const std::string &password)
{
    char out[crypto_pwhash_STRBYTES];
    THashSlot slot;
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), kOpsLimit, kMemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return out;
}

bool TSecrets::VerifyPassword(const std::string &hash, const std::string &password)
{
    // A stored hash must fit in crypto_pwhash_STRBYTES with its NUL, because verification reads it
    // as a C string; an empty one always fails.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    THashSlot slot;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string TSecrets::NewToken()
{
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return Hex(bytes, sizeof bytes);
}

std::string TSecrets::TokenDigest(const std::string &token)
{
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char *>(token.data()), token.size(),
                       nullptr, 0);
    return Hex(digest, sizeof digest);
}

} // namespace ledger
