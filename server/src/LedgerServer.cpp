/*
 * Routes each request to the handler registered for its action. Login ("auth") is served directly;
 * every other known action first resolves the session token to a user and answers Unauthorized
 * when none is found. Actions marked generic have their successful replies zipped once the body
 * exceeds the configured threshold.
 */
#include "LedgerServer.h"

#include "Request.h"
#include "ZipReply.h"

namespace ledger {

TLedgerServer::TLedgerServer(TLedgerStorage &storage, const TServerOptions &options)
    : FOptions(options), FSessions(storage, options), FMaps(storage, options), FInventory(storage)
{
    // Each adapter binds a member function to this object's service, so the registered handlers
    // stay tied to this server's FMaps and FInventory.
    auto maps = [this](TReply (TMapService::*fn)(const TUser &, const TRequest &)) {
        return [this, fn](const TUser &u, const TRequest &r) { return (FMaps.*fn)(u, r); };
    };
    auto inventory = [this](TReply (TInventoryService::*fn)(const TUser &, const TRequest &)) {
        return [this, fn](const TUser &u, const TRequest &r) { return (FInventory.*fn)(u, r); };
    };
    Register("get_map_prop", false, maps(&TMapService::GetMapProp));
    Register("get_map", false, maps(&TMapService::GetMap));
    Register("get_pic", false, maps(&TMapService::GetPic));
    Register("get_validpics", false, maps(&TMapService::GetValidPics));
    Register("set_pic", false, maps(&TMapService::SetPic));
    Register("set_map", false, maps(&TMapService::SetMap));
    Register("get_rt_data", false, maps(&TMapService::GetRtData));
    Register("lock_map", true, maps(&TMapService::LockMap));
    Register("unlock_map", true, maps(&TMapService::UnlockMap));
    Register("get_userlist", true, maps(&TMapService::GetUserList));
    Register("field_list", true, inventory(&TInventoryService::FieldList));
    Register("filter_get", true, inventory(&TInventoryService::FilterGet));
    Register("dbupdate", true, inventory(&TInventoryService::DbUpdate));
    Register("delitems", true, inventory(&TInventoryService::DelItems));
    Register("additemcopy", true, inventory(&TInventoryService::AddItemCopy));
}

void TLedgerServer::Register(const std::string &name, bool generic, THandler handler)
{
    // Registering a name again replaces the earlier handler.
    FActions[name] = TAction{std::move(handler), generic};
}

void TLedgerServer::MaybeZip(TReply &reply) const
{
    // A threshold of 0 turns zipping off; with 1000, a 1000-byte body stays plain and a 1001-byte
    // body is zipped.
    if (FOptions.zipThreshold == 0 || reply.body.size() <= FOptions.zipThreshold)
        return;
    std::string zipped = ZipOneEntry("reply.txt", reply.body);
    if (zipped.empty())
        return;
    reply.body = std::move(zipped);
    reply.contentType = "application/zip";
}

TReply TLedgerServer::Handle(const TRequest &request)
{
    if (request.action == "auth")
        return FSessions.Login(request);
    auto it = FActions.find(request.action);
    // Unknown actions are rejected before the session check, so this error needs no login.
    if (it == FActions.end())
        return TReply::Error("Неизвестное действие");
    std::optional<TUser> user = FSessions.Resolve(request.token);
    if (!user)
        return TReply::Unauthorized();
    TReply reply = it->second.handler(*user, request);
    // Only replies with status 200 are zipped; other replies keep their plain body.
    if (it->second.generic && reply.status == 200)
        MaybeZip(reply);
    return reply;
}

} // namespace ledger
