/*
 * Implements the test client's HTTP side with httplib. Post sends an action as a multipart form
 * carrying the stored cookies, and returns the status, body and Set-Cookie headers. Login resets
 * those cookies and refills them from the auth reply. The reply helpers split a text reply into
 * its status line and payload, and Ini and IniText convert between payload text and maps or pair
 * lists.
 */
#include "LedgerClient.h"

#include "UrlIni.h"

#include <httplib.h>

namespace ledgertest {

bool THttpReply::Ok() const
{
    std::string text = ledger::Trim(body);
    // On a one-line body find_first_of gives npos and substr takes the whole text; trimming first
    // lets surrounding blanks still count as OK.
    return text.substr(0, text.find_first_of("\r\n")) == "server_status_ok";
}

std::vector<std::string> THttpReply::Payload() const
{
    // Drops only the status line; an empty body gives no lines.
    std::vector<std::string> lines = ledger::SplitLines(ledger::Trim(body));
    if (!lines.empty())
        lines.erase(lines.begin());
    return lines;
}

std::string THttpReply::PayloadText() const
{
    return ledger::JoinLines(Payload());
}

TLedgerClient::TLedgerClient(int port) : FHttp(std::make_shared<httplib::Client>("127.0.0.1", port))
{
    FHttp->set_read_timeout(30);
    FHttp->set_keep_alive(true);
    // As the program's client does: a request's body is not held back behind its
    // headers waiting for the server's delayed acknowledgement.
    FHttp->set_tcp_nodelay(true);
}

THttpReply TLedgerClient::Post(const std::string &action, const TFields &fields, const std::optional<std::string> &file)
{
    httplib::Client &http = *FHttp;
    httplib::MultipartFormDataItems items;
    // The file part, when present, is named "f" and goes before the text fields.
    if (file)
        items.push_back({"f", *file, "f", "application/octet-stream"});
    for (const auto &[name, value] : fields)
        items.push_back({name, value, "", ""});
    httplib::Headers headers;
    std::string cookie;
    for (const auto &[name, value] : FCookies)
        cookie += (cookie.empty() ? "" : "; ") + name + "=" + value;
    if (!cookie.empty())
        headers.emplace("Cookie", cookie);
    THttpReply reply;
    auto res = http.Post(("/korvanetools.php?action=" + action).c_str(), headers, items);
    // On a transport failure status stays 0 and the body holds httplib's error text, so Ok() is
    // false.
    if (!res) {
        reply.body = httplib::to_string(res.error());
        return reply;
    }
    reply.status = res->status;
    reply.body = res->body;
    // Every Set-Cookie header is kept raw for Login to parse.
    for (size_t n = 0, count = res->get_header_value_count("Set-Cookie"); n < count; ++n)
        reply.setCookies.push_back(res->get_header_value("Set-Cookie", n));
    return reply;
}

THttpReply TLedgerClient::Login(const std::string &login, const std::string &password)
{
    // Clearing first means a failed login leaves no cookies from an earlier session.
    FCookies.clear();
    THttpReply reply = Post("auth", {{"login", login}, {"password", password}});
    for (const std::string &cookie : reply.setCookies) {
        // Keeps the name and the value up to the first ';'. For "login=alice; Path=/", eq is 5 and
        // semi is 11, so the length is 11-5-1=5, giving "alice"; without ';' npos takes the rest.
        size_t eq = cookie.find('='), semi = cookie.find(';');
        if (eq != std::string::npos)
            FCookies[cookie.substr(0, eq)] = cookie.substr(eq + 1, semi == std::string::npos ? semi : semi - eq - 1);
    }
    return reply;
}

std::string TLedgerClient::Cookie(const std::string &name) const
{
    auto it = FCookies.find(name);
    return it == FCookies.end() ? std::string() : it->second;
}

std::map<std::string, std::string> Ini(const std::string &text)
{
    ledger::TPairs pairs;
    ledger::ParseUrlIni(text, pairs);
    // The map's range constructor keeps the first of any repeated names.
    return {pairs.begin(), pairs.end()};
}

std::string IniText(const std::vector<std::pair<std::string, std::string>> &pairs)
{
    return ledger::BuildUrlIni(pairs);
}

} // namespace ledgertest
