/*
 * Serves the inventory actions: listing fields, reading records through a filter, and editing,
 * deleting and copying records. Each action checks the user's rights bits first, then parses
 * URL-encoded INI or comma text from the request fields and answers with INI text or a list of
 * record names. Filtered reads go through a record cache keyed on the storage's inventory
 * generation, so records are reloaded only after that generation has changed.
 */
#include "InventoryService.h"

#include "Filter.h"
#include "FilterNodes.h"
#include "LedgerStorage.h"
#include "Request.h"

namespace ledger {

namespace {

constexpr size_t kMaxFilter = 64u << 10;
constexpr size_t kMaxValue = 64u << 10;
constexpr size_t kMaxItems = 100000;

const char *const kNoRight = "Недостаточно прав для изменения базы данных";

// Field names in the storage's order; FilterGet uses them both to check the filter and as the
// default columns.
std::vector<std::string> Names(const TPairs &fields)
{
    std::vector<std::string> names;
    for (const auto &field : fields)
        names.push_back(field.first);
    return names;
}

} // namespace

TInventoryService::TInventoryService(TLedgerStorage &storage) : FStorage(storage) {}

bool TInventoryService::IsRecordName(const std::string &name)
{
    if (name.empty() || name.size() > 255)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '=')
            return false;
    return true;
}

std::shared_ptr<const TInventoryService::TRecords> TInventoryService::Records()
{
    // On a generation mismatch the records are reloaded and the pointer replaced, while callers
    // still holding the old pointer keep the old vector alive.
    int64_t generation = FStorage.InventoryGeneration();
    std::lock_guard lock(FCacheMutex);
    if (!FCache || generation != FCacheGeneration) {
        FCache = std::make_shared<const TRecords>(FStorage.Records());
        FCacheGeneration = generation;
    }
    return FCache;
}

// Any logged-in user may list fields; no rights bit is checked here.
TReply TInventoryService::FieldList(const TUser &, const TRequest &)
{
    return TReply::Ok(BuildUrlIni(FStorage.Fields()));
}

TReply TInventoryService::FilterGet(const TUser &user, const TRequest &request)
{
    if (!(user.rights & rRead))
        return TReply::Error("Недостаточно прав для чтения базы данных");
    const std::string &text = request.Field("filter");
    if (text.size() > kMaxFilter)
        return TReply::Error("Фильтр слишком длинный");
    std::vector<std::string> known = Names(FStorage.Fields());
    std::string error;
    std::unique_ptr<TFilter> filter = TFilter::Parse(text, known, error);
    if (!filter)
        return TReply::Error("Ошибка в фильтре: " + error);

    // Requested fields the list does not name are left out, never guessed at.
    std::vector<std::string> columns;
    // Each requested name is mapped to the stored spelling by a case-insensitive match; a name
    // asked for twice gives that column twice.
    for (const std::string &name : ParseCommaText(request.Field("fields")))
        for (const std::string &field : known)
            if (EqualsNoCase(field, name)) {
                columns.push_back(field);
                break;
            }
    if (columns.empty())
        columns = known;

    std::string payload;
    TPairs nested;
    std::shared_ptr<const TRecords> records = Records();
    for (const TInvRecord &record : *records) {
        bool match = false;
        try {
            // A filter error raised while matching any record fails the whole reply, so no partial
            // list is returned.
            match = filter->Matches(record.fields);
        } catch (const TFilterError &e) {
            return TReply::Error(std::string("Ошибка в фильтре: ") + e.what());
        }
        if (!match)
            continue;
        nested.clear();
        for (const std::string &column : columns) {
            const std::string *value = FindPair(record.fields, column);
            nested.emplace_back(column, value ? *value : std::string());
        }
        // Each matching record gives one line "name=" followed by its columns as INI text,
        // URL-encoded so the nested text stays on one line; missing fields go out as empty values.
        payload += record.name;
        payload += '=';
        payload += UrlEncodeValue(BuildUrlIni(nested));
        payload += "\r\n";
    }
    return TReply::Ok(payload);
}

bool TInventoryService::CheckChanges(const std::string &name, const TPairs &changes, const TPairs &fields) const
{
    for (const auto &[field, value] : changes) {
        // Every changed field must be in the field list with a value of at most 64 KiB, and nHost
        // may differ from the record's name only in case.
        if (!FindPair(fields, field) || value.size() > kMaxValue)
            return false;
        // The record's name is its key: a rename would orphan it.
        if (EqualsNoCase(field, "nHost") && !EqualsNoCase(value, name))
            return false;
    }
    return true;
}

TReply TInventoryService::DbUpdate(const TUser &user, const TRequest &request)
{
    if (!(user.rights & rInventory))
        return TReply::Error(kNoRight);
    TPairs outer;
    // "newvalues" maps each record name to that record's own INI text of changes.
    if (!ParseUrlIni(request.Field("newvalues"), outer) || outer.size() > kMaxItems)
        return TReply::Error("Неверный формат данных");
    TPairs fields = FStorage.Fields();
    std::vector<std::string> failed;
    for (const auto &[name, text] : outer) {
        TPairs changes, kept;
        bool ok = ParseUrlIni(text, changes) && CheckChanges(name, changes, fields);
        // The stamp is the storage's; a client's own value is ignored.
        for (auto &change : changes)
            if (!EqualsNoCase(change.first, "LastUpdate"))
                kept.push_back(change);
        // A record is reported as failed when its text does not parse, a check fails, or
        // MergeRecord returns false; the others are saved one by one, so one reply can mix saved
        // and failed records.
        if (!ok || !FStorage.MergeRecord(name, kept))
            failed.push_back(name);
    }
    return TReply::Ok(JoinLines(failed));
}

TReply TInventoryService::DelItems(const TUser &user, const TRequest &request)
{
    if (!(user.rights & rInventory))
        return TReply::Error(kNoRight);
    std::vector<std::string> names = ParseCommaText(request.Field("itemstodel"));
    if (names.size() > kMaxItems)
        return TReply::Error("Слишком много записей");
    std::vector<std::string> deleted;
    // Empty names are skipped, and only names the storage reports as deleted are echoed back.
    for (const std::string &name : names)
        if (!name.empty() && FStorage.DeleteRecord(name))
            deleted.push_back(name);
    return TReply::Ok(JoinLines(deleted));
}

TReply TInventoryService::AddItemCopy(const TUser &user, const TRequest &request)
{
    if (!(user.rights & rInventory))
        return TReply::Error(kNoRight);
    const std::string &source = request.Field("sourceitem");
    const std::string &target = request.Field("newitem");
    // Only the new name is checked; the source name is only looked up.
    if (!IsRecordName(target))
        return TReply::Error("Неверное имя записи");
    std::optional<TInvRecord> record = FStorage.FindRecord(source);
    if (!record)
        return TReply::Error("Исходная запись не найдена");
    record->name = target;
    // The copy's nHost field is set to the new name so that it agrees with the record's key, the
    // same rule CheckChanges enforces for edits.
    SetPair(record->fields, "nHost", target);
    if (!FStorage.InsertRecord(*record))
        return TReply::Error("Запись с таким именем уже есть в базе данных");
    return TReply::Ok(target + "=" + source + "\r\n");
}

} // namespace ledger
