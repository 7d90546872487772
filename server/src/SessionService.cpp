/*
 * Checks logins against stored password hashes and turns a session token back into its account.
 * Login consults TLoginThrottle before and after the password check, opens a session keyed by the
 * token's digest and sets two cookies; Resolve looks that digest up and pushes the session's end
 * forward. Both rely on TokenDigest, so the raw token lives only in the cookie.
 */
#include "SessionService.h"

#include "Clock.h"
#include "LedgerStorage.h"
#include "Request.h"
#include "Secrets.h"

#include <algorithm>

namespace ledger {

// The dummy hash costs one Argon2id run at construction; the throttle's longest lock is loginLock
// or 900 seconds, whichever is larger.
TSessionService::TSessionService(TLedgerStorage &storage, const TServerOptions &options)
    : FStorage(storage), FOptions(options), FDummyHash(TSecrets::HashPassword(TSecrets::NewToken())),
      FThrottle(TLoginThrottle::TPolicy{.firstLock = options.loginLock,
                                        .longestLock = std::max<int64_t>(options.loginLock, 900)},
                storage)
{
}

std::string TSessionService::Cookie(const std::string &name, const std::string &value) const
{
    std::string cookie = name + "=" + value + "; Path=/; HttpOnly; SameSite=Strict";
    if (FOptions.secureCookies)
        cookie += "; Secure";
    return cookie;
}

TReply TSessionService::Login(const TRequest &request)
{
    const std::string &login = request.Field("login");
    const std::string &password = request.Field("password");
    // Every refusal, locked or wrong, gets the same text, so the reply does not show which case
    // applied.
    const char *const refused = "Неверное имя пользователя или пароль";
    int64_t now = TClock::NowSeconds();
    if (FThrottle.Locked(login, request.peer, now))
        return TReply::Error(refused);
    std::optional<TUser> user;
    if (!login.empty() && login.size() <= 256 && password.size() <= 4096)
        user = FStorage.FindUser(login);
    // Verification runs before the user check, so an unknown or over-long login costs the same
    // hash work as a wrong password.
    bool valid = TSecrets::VerifyPassword(user ? user->passwordHash : FDummyHash, password) && user;
    if (!valid) {
        FThrottle.Failed(login.substr(0, 256), request.peer, now);
        return TReply::Error(refused);
    }
    FThrottle.Succeeded(login);

    std::string token = TSecrets::NewToken();
    FStorage.DeleteExpired(now);
    FStorage.AddSession(TSecrets::TokenDigest(token), user->login, now + FOptions.sessionTtl);
    TReply reply = TReply::Ok(BuildUrlIni({{"dname", user->displayName}, {"login", user->login}}));
    reply.setCookies.push_back(Cookie("login", UrlEncodeValue(user->login)));
    reply.setCookies.push_back(Cookie("password", token));
    return reply;
}

std::optional<TUser> TSessionService::Resolve(const std::string &token)
{
    if (token.size() != 64)
        return std::nullopt;
    std::string digest = TSecrets::TokenDigest(token);
    int64_t now = TClock::NowSeconds();
    std::optional<std::string> login = FStorage.FindSession(digest, now);
    if (!login)
        return std::nullopt;
    std::optional<TUser> user = FStorage.FindUser(*login);
    if (!user)
        return std::nullopt;
    // Written at most once a minute per session, not on every request.
    FStorage.TouchSession(digest, now + FOptions.sessionTtl - (FOptions.sessionTtl > 120 ? 60 : 0));
    return user;
}

} // namespace ledger
