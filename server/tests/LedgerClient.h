#pragma once
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ledgertest {

struct THttpReply
{
    int status = 0; // 0: no answer
    std::string body;
    std::vector<std::string> setCookies;

    // The first line, trimmed, is the OK word.
    bool Ok() const;
    // The lines after the status line.
    std::vector<std::string> Payload() const;
    std::string PayloadText() const;
};

using TFields = std::vector<std::pair<std::string, std::string>>;

// A client of the server script written from the protocol's forms: multipart
// POSTs to korvanetools.php?action=..., text fields first after the file part
// "f", the two session cookies carried by hand.
class TLedgerClient
{
public:
    explicit TLedgerClient(int port) : FPort(port) {}

    THttpReply Post(const std::string &action, const TFields &fields, const std::optional<std::string> &file = {});
    // "auth"; on success keeps the cookies "login" and "password".
    THttpReply Login(const std::string &login, const std::string &password);
    void SetToken(const std::string &token) { FCookies["password"] = token; }
    std::string Cookie(const std::string &name) const;

private:
    int FPort;
    std::map<std::string, std::string> FCookies;
};

// Helpers for reply texts.
std::map<std::string, std::string> Ini(const std::string &text);
std::string IniText(const std::vector<std::pair<std::string, std::string>> &pairs);

} // namespace ledgertest
