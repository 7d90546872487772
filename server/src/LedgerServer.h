#pragma once
#include "InventoryService.h"
#include "MapService.h"
#include "Reply.h"
#include "ServerOptions.h"
#include "SessionService.h"

#include <functional>
#include <map>
#include <string>

namespace ledger {

class TLedgerStorage;
struct TRequest;

// The server script: picks the action's handler, checks the session first.
class TLedgerServer
{
public:
    TLedgerServer(TLedgerStorage &storage, const TServerOptions &options);

    TReply Handle(const TRequest &request);

private:
    using THandler = std::function<TReply(const TUser &, const TRequest &)>;
    struct TAction
    {
        THandler handler;
        bool generic; // read by the client's generic request, which opens ZIP replies
    };
    void Register(const std::string &name, bool generic, THandler handler);
    void MaybeZip(TReply &reply) const;

    const TServerOptions &FOptions;
    TSessionService FSessions;
    TMapService FMaps;
    TInventoryService FInventory;
    std::map<std::string, TAction> FActions;
};

} // namespace ledger
