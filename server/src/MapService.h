/*
 * Declares the map service, which keeps references to the storage and the server options and turns
 * each map request of an authenticated account into a TReply. Every public handler takes the
 * account and the parsed request and does all its own rights checks.
 */
#pragma once
#include "LedgerTypes.h"
#include "Reply.h"
#include "ServerOptions.h"

#include <optional>

namespace ledger {

class TLedgerStorage;
struct TRequest;

// Shared maps, their pictures and their edit locks.
class TMapService
{
public:
    TMapService(TLedgerStorage &storage, const TServerOptions &options);

    TReply GetMapProp(const TUser &user, const TRequest &request);
    TReply GetMap(const TUser &user, const TRequest &request);
    TReply GetPic(const TUser &user, const TRequest &request);
    TReply GetValidPics(const TUser &user, const TRequest &request);
    TReply SetPic(const TUser &user, const TRequest &request);
    TReply SetMap(const TUser &user, const TRequest &request);
    TReply GetRtData(const TUser &user, const TRequest &request);
    TReply LockMap(const TUser &user, const TRequest &request);
    TReply UnlockMap(const TUser &user, const TRequest &request);
    TReply GetUserList(const TUser &user, const TRequest &request);

private:
    // The readable map named by the field "mapid", or the refusal to send.
    std::optional<TMapRow> ReadableMap(const TUser &user, const TRequest &request, TReply &refusal);
    // Whether the login currently holds a live lock on the map.
    bool HoldsLock(const TUser &user, const std::string &guid);
    // The row to store from the sent properties and the stored row, if any.
    TMapRow MergeUpload(const TUser &user, const std::optional<TMapRow> &stored, const TMapRow &sent) const;

    // Both references are kept, so the storage and the options must outlive the service.
    TLedgerStorage &FStorage;
    const TServerOptions &FOptions;
};

} // namespace ledger
