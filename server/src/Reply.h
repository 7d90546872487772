#pragma once
#include <string>
#include <vector>

namespace ledger {

constexpr const char *kStatusOk = "server_status_ok";
constexpr const char *kStatusError = "server_status_error";
constexpr const char *kStatusNoData = "server_status_nodata";

// One answer of the server script, before HTTP dresses it.
struct TReply
{
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    std::vector<std::string> setCookies;
    bool mayZip = false; // a generic reply the client opens as a one-entry ZIP

    // "server_status_ok" and the payload lines.
    static TReply Ok(const std::string &payload = {});
    // A refusal the client shows: HTTP 200, a first line that is not the OK word.
    static TReply Error(const std::string &message);
    // Raw bytes, no status line.
    static TReply Binary(std::string bytes);
    // The client's session is missing or over: log in again.
    static TReply Unauthorized();
};

} // namespace ledger
