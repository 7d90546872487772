/*
 * Builds the four reply kinds: Ok and Error put a status word and CRLF before the text, Binary
 * sends bare bytes as an octet stream, and Unauthorized is an Error carrying HTTP 401.
 */
#include "Reply.h"

namespace ledger {

TReply TReply::Ok(const std::string &payload)
{
    TReply reply;
    reply.body = std::string(kStatusOk) + "\r\n" + payload;
    return reply;
}

TReply TReply::Error(const std::string &message)
{
    TReply reply;
    reply.body = std::string(kStatusError) + "\r\n" + message;
    return reply;
}

TReply TReply::Binary(std::string bytes)
{
    TReply reply;
    reply.body = std::move(bytes);
    reply.contentType = "application/octet-stream";
    return reply;
}

TReply TReply::Unauthorized()
{
    TReply reply = Error("Сеанс завершён, войдите снова");
    reply.status = 401;
    return reply;
}

} // namespace ledger
