#pragma once
#include "LedgerTypes.h"
#include "Reply.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ledger {

class TLedgerStorage;
struct TRequest;

// The inventory of nodes: field list, filtered reads and edits.
class TInventoryService
{
public:
    explicit TInventoryService(TLedgerStorage &storage);

    TReply FieldList(const TUser &user, const TRequest &request);
    TReply FilterGet(const TUser &user, const TRequest &request);
    TReply DbUpdate(const TUser &user, const TRequest &request);
    TReply DelItems(const TUser &user, const TRequest &request);
    TReply AddItemCopy(const TUser &user, const TRequest &request);

    // A DNS name fit to be a record name: 1..255 bytes, no control characters,
    // no "=" (it would end the name in the reply's INI text).
    static bool IsRecordName(const std::string &name);

private:
    using TRecords = std::vector<TInvRecord>;
    // The parsed records, read again only after another write.
    std::shared_ptr<const TRecords> Records();
    // Checks one record's changes; false when the record cannot be saved.
    bool CheckChanges(const std::string &name, const TPairs &changes, const TPairs &fields) const;

    TLedgerStorage &FStorage;
    std::mutex FCacheMutex;
    std::shared_ptr<const TRecords> FCache;
    int64_t FCacheGeneration = -1;
};

} // namespace ledger
