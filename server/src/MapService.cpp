/*
 * Serves the map requests of an authenticated account: each handler checks the account's rights
 * and the GUID syntax, looks the map up in storage, applies TMapAccess and answers with a TReply.
 * Edit locks live in storage with an expiry of lockTtl seconds: LockMap and SetMap take them
 * through TryLock, GetRtData renews those a client names, and UnlockMap drops them. SetMap stores
 * an upload only when the caller already holds the lock on an existing map or wins it for a new
 * one, and MergeUpload then decides which sent properties survive.
 */
#include "MapService.h"

#include "Clock.h"
#include "LedgerStorage.h"
#include "MapAccess.h"
#include "MapProps.h"
#include "Request.h"

namespace ledger {

namespace {

// Property text longer than this is refused before parsing.
constexpr size_t kMaxPropText = 1u << 20;
// Caps the GUIDs in one list field, bounding the storage lookups one request can cause.
constexpr size_t kMaxGuidList = 100000;

// Error texts sent to the client; kNoMap also answers for maps the account may not read.
const char *const kNoMap = "Схема не найдена на сервере";
const char *const kNoRight = "Недостаточно прав";
const char *const kBadGuid = "Неверный идентификатор";

// The GUIDs of a list field, each checked; false when one is malformed.
bool GuidLines(const std::string &text, std::vector<std::string> &out)
{
    // Blank lines are skipped; on failure the output may already hold the GUIDs before the bad
    // one.
    for (const std::string &line : SplitLines(text)) {
        std::string guid = Trim(line);
        if (guid.empty())
            continue;
        // A list longer than kMaxGuidList is refused whole, not cut short.
        if (!IsGuid(guid) || out.size() >= kMaxGuidList)
            return false;
        out.push_back(guid);
    }
    return true;
}

} // namespace

TMapService::TMapService(TLedgerStorage &storage, const TServerOptions &options)
    : FStorage(storage), FOptions(options)
{
}

std::optional<TMapRow> TMapService::ReadableMap(const TUser &user, const TRequest &request, TReply &refusal)
{
    const std::string &guid = request.Field("mapid");
    // The syntax is checked before storage is asked, and a malformed GUID gets its own error.
    if (!IsGuid(guid)) {
        refusal = TReply::Error(kBadGuid);
        return std::nullopt;
    }
    std::optional<TMapRow> map = FStorage.FindMap(guid);
    // An unreadable map looks like a missing one: its existence is not told.
    if (!map || !TMapAccess::CanRead(user, *map)) {
        refusal = TReply::Error(kNoMap);
        return std::nullopt;
    }
    return map;
}

TReply TMapService::GetMapProp(const TUser &user, const TRequest &request)
{
    TReply refusal;
    std::optional<TMapRow> map = ReadableMap(user, request, refusal);
    return map ? TReply::Ok(BuildMapPropText(*map)) : refusal;
}

TReply TMapService::GetMap(const TUser &user, const TRequest &request)
{
    TReply refusal;
    std::optional<TMapRow> map = ReadableMap(user, request, refusal);
    if (!map)
        return refusal;
    // The row was readable but its stream is gone, for instance when the map vanished between the
    // two reads; the answer is the same as for a missing map.
    std::optional<std::string> data = FStorage.MapData(map->guid);
    return data ? TReply::Binary(std::move(*data)) : TReply::Error(kNoMap);
}

TReply TMapService::GetPic(const TUser &user, const TRequest &request)
{
    const std::string &guid = request.Field("picid");
    // Pictures carry no lists of their own, so rRead alone lets an account fetch any picture by
    // its GUID.
    if (!(user.rights & rRead))
        return TReply::Error(kNoRight);
    if (!IsGuid(guid))
        return TReply::Error(kBadGuid);
    std::optional<std::string> data = FStorage.Picture(guid);
    return data ? TReply::Binary(std::move(*data)) : TReply::Error("Изображение не найдено на сервере");
}

// Answers with the GUIDs from "pics" that storage does not hold yet, in the order sent, so a
// publisher uploads only those.
TReply TMapService::GetValidPics(const TUser &user, const TRequest &request)
{
    if (!(user.rights & rPublish))
        return TReply::Error(kNoRight);
    std::vector<std::string> guids;
    if (!GuidLines(request.Field("pics"), guids))
        return TReply::Error(kBadGuid);
    std::vector<std::string> wanted;
    for (const std::string &guid : guids)
        if (!FStorage.HasPicture(guid))
            wanted.push_back(guid);
    return TReply::Ok(JoinLines(wanted));
}

TReply TMapService::SetPic(const TUser &user, const TRequest &request)
{
    const std::string &guid = request.Field("picid");
    if (!(user.rights & rPublish))
        return TReply::Error(kNoRight);
    if (!IsGuid(guid))
        return TReply::Error(kBadGuid);
    if (!request.file)
        return TReply::Error("Нет данных изображения");
    // A picture already stored is kept as it is, and the reply is Ok either way.
    FStorage.AddPicture(guid, *request.file);
    return TReply::Ok();
}

// Locks(now) lists only locks still alive, so an expired lock counts as not held; the holder is
// compared without case.
bool TMapService::HoldsLock(const TUser &user, const std::string &guid)
{
    for (const TLockRow &lock : FStorage.Locks(TClock::NowSeconds()))
        if (lock.guid == guid)
            return EqualsNoCase(lock.holder, user.login);
    return false;
}

TMapRow TMapService::MergeUpload(const TUser &user, const std::optional<TMapRow> &stored, const TMapRow &sent) const
{
    // The owner always stays the stored one, or becomes the uploader for a new map. For an editor
    // without full rights, the sent lists and ForceToAll are replaced by the stored values; the
    // stamps are set by the server whatever the client sent.
    TMapRow row = sent;
    row.owner = stored ? stored->owner : user.login;
    if (stored && !TMapAccess::HasFullRights(user, *stored)) {
        // Rights and the push to everyone stay the owner's decision.
        row.canRead = stored->canRead;
        row.canWrite = stored->canWrite;
        row.fullRights = stored->fullRights;
        row.forceToAll = stored->forceToAll;
    }
    row.editStamp = TClock::UniqueStamp();
    row.changeTime = TClock::DateTime(TClock::NowSeconds());
    return row;
}

TReply TMapService::SetMap(const TUser &user, const TRequest &request)
{
    const std::string &guid = request.Field("mapid");
    // Cheap checks come first; storage is touched only after the rights, the GUID, the stream and
    // the properties pass.
    if (!(user.rights & rPublish))
        return TReply::Error(kNoRight);
    if (!IsGuid(guid))
        return TReply::Error(kBadGuid);
    if (!request.file)
        return TReply::Error("Нет данных схемы");
    const std::string &propText = request.Field("map_prop_ini");
    TMapRow sent;
    if (propText.size() > kMaxPropText || !ParseMapPropText(propText, sent))
        return TReply::Error("Неверные свойства схемы");
    // Properties without a GUID are accepted and take the one from "mapid".
    if (!sent.guid.empty() && sent.guid != guid)
        return TReply::Error("Идентификатор схемы не совпадает");
    sent.guid = guid;

    std::optional<TMapRow> stored = FStorage.FindMap(guid);
    // An existing map needs write access and a lock the caller already holds; SetMap does not take
    // that lock itself.
    if (stored) {
        if (!TMapAccess::CanWrite(user, *stored))
            return TReply::Error(kNoRight);
        if (!HoldsLock(user, guid))
            return TReply::Error("Схема не заблокирована вами для редактирования");
    } else {
        // A new map is reserved by taking its lock here. The lock stays after the save, until
        // UnlockMap or its expiry.
        int64_t now = TClock::NowSeconds();
        std::string holder = FStorage.TryLock(guid, user.login, now, now + FOptions.lockTtl);
        if (!EqualsNoCase(holder, user.login))
            return TReply::Error("Схема заблокирована пользователем " + holder);
    }
    // SaveMap writes the row and the stream in one transaction.
    FStorage.SaveMap(MergeUpload(user, stored, sent), *request.file);
    return TReply::Ok();
}

TReply TMapService::GetRtData(const TUser &user, const TRequest &request)
{
    std::vector<std::string> locked;
    // No right is checked up front: renewal below needs CanWrite, and the lists are filtered per
    // map.
    if (!GuidLines(request.Field("locked"), locked))
        return TReply::Error(kBadGuid);
    int64_t now = TClock::NowSeconds();
    // A client that still edits a map keeps its lock alive by naming it here.
    for (const std::string &guid : locked) {
        std::optional<TMapRow> map = FStorage.FindMap(guid);
        // A GUID with no stored map is skipped, so the lock on a map not yet uploaded is not
        // renewed here. The TryLock result is ignored, which leaves another holder's lock
        // untouched.
        if (map && TMapAccess::CanWrite(user, *map))
            FStorage.TryLock(guid, user.login, now, now + FOptions.lockTtl);
    }
    // Read after the renewals, so the caller's fresh locks are seen.
    std::vector<TLockRow> locks = FStorage.Locks(now);
    auto lockedByOther = [&](const std::string &guid) {
        for (const TLockRow &lock : locks)
            if (lock.guid == guid)
                return !EqualsNoCase(lock.holder, user.login);
        return false;
    };
    // maplist holds the readable maps, moderlist the writable ones, and worklist those locked by
    // someone else; each entry maps a GUID to its full property text.
    TPairs mapList, moderList, workList;
    for (const TMapRow &map : FStorage.Maps()) {
        if (!TMapAccess::CanRead(user, map))
            continue;
        std::string props = BuildMapPropText(map);
        mapList.emplace_back(map.guid, props);
        if (TMapAccess::CanWrite(user, map))
            moderList.emplace_back(map.guid, props);
        if (lockedByOther(map.guid))
            workList.emplace_back(map.guid, props);
    }
    // The three lists are themselves URL-INI texts packed as values of an outer URL-INI text.
    return TReply::Ok(BuildUrlIni({{"maplist", BuildUrlIni(mapList)},
                                   {"moderlist", BuildUrlIni(moderList)},
                                   {"worklist", BuildUrlIni(workList)}}));
}

TReply TMapService::LockMap(const TUser &user, const TRequest &request)
{
    const std::string &guid = request.Field("mapid");
    if (!(user.rights & rPublish))
        return TReply::Error(kNoRight);
    if (!IsGuid(guid))
        return TReply::Error(kBadGuid);
    std::optional<TMapRow> map = FStorage.FindMap(guid);
    // A map the caller may read but not write gets kNoRight; one it cannot even read gets kNoMap,
    // as if it were missing.
    if (map && !TMapAccess::CanWrite(user, *map))
        return TReply::Error(TMapAccess::CanRead(user, *map) ? kNoRight : kNoMap);
    int64_t now = TClock::NowSeconds();
    std::string holder = FStorage.TryLock(guid, user.login, now, now + FOptions.lockTtl);
    if (!EqualsNoCase(holder, user.login))
        return TReply::Error("Схема редактируется пользователем " + holder);
    // A missing map is still locked, so its GUID can be reserved before the first upload; the
    // status line tells the client there are no properties yet.
    if (!map)
        return TReply::Ok(std::string(kStatusNoData) + "\r\n");
    // A status line, then the property text.
    return TReply::Ok(std::string(kStatusOk) + "\r\n" + BuildMapPropText(*map));
}

TReply TMapService::UnlockMap(const TUser &user, const TRequest &request)
{
    const std::string &guid = request.Field("mapid");
    // No right is checked: Unlock removes only a lock held by this login, and the refusal is the
    // same whether the map is unlocked or locked by another.
    if (!IsGuid(guid))
        return TReply::Error(kBadGuid);
    if (!FStorage.Unlock(guid, user.login))
        return TReply::Error("Схема не заблокирована вами");
    return TReply::Ok();
}

TReply TMapService::GetUserList(const TUser &, const TRequest &)
{
    TPairs users;
    // Each login is paired with its display name only; hashes and rights stay out of the reply.
    for (const TUser &user : FStorage.Users())
        users.emplace_back(user.login, user.displayName);
    return TReply::Ok(BuildUrlIni(users));
}

} // namespace ledger
