#pragma once
#include <string>

namespace ledger {

// Slow salted password hashes (Argon2id) and session tokens. Nothing here
// logs or keeps a password or a token.
class TSecrets
{
public:
    static bool Init(); // false when libsodium cannot start
    static std::string HashPassword(const std::string &password); // empty on failure
    static bool VerifyPassword(const std::string &hash, const std::string &password);
    // 256 random bits as 64 hexadecimal digits.
    static std::string NewToken();
    // What the database keeps of a token: a stolen table opens no session.
    static std::string TokenDigest(const std::string &token);
};

} // namespace ledger
