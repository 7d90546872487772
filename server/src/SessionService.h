#pragma once
#include "LedgerTypes.h"
#include "LoginThrottle.h"
#include "Reply.h"
#include "ServerOptions.h"

#include <optional>
#include <string>

namespace ledger {

class TLedgerStorage;
struct TRequest;

// Logins and the sessions they open.
class TSessionService
{
public:
    TSessionService(TLedgerStorage &storage, const TServerOptions &options);

    // The action "auth": checks login and password, opens a session and sets
    // the cookies "login" and "password" (a random token, never the password).
    TReply Login(const TRequest &request);
    // The account behind a session token, while the session lives; each use
    // pushes its end further.
    std::optional<TUser> Resolve(const std::string &token);

private:
    std::string Cookie(const std::string &name, const std::string &value) const;

    TLedgerStorage &FStorage;
    const TServerOptions &FOptions;
    std::string FDummyHash; // checked for unknown logins, so timing tells nothing
    TLoginThrottle FThrottle;
};

} // namespace ledger
