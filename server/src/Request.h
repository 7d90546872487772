#pragma once
#include <map>
#include <optional>
#include <string>

namespace ledger {

// One call of the server script as the handlers see it.
struct TRequest
{
    std::string action;
    std::map<std::string, std::string> fields;
    std::optional<std::string> file; // the part "f" of an upload
    std::string token;               // the cookie "password"
    std::string peer;                // the client's address
    bool secure = false;             // came over TLS

    const std::string &Field(const std::string &name) const
    {
        static const std::string empty;
        auto it = fields.find(name);
        return it == fields.end() ? empty : it->second;
    }
};

} // namespace ledger
