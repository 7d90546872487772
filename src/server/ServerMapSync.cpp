/*
 * Decides which maps of a server list to download by comparing each entry's parsed properties with
 * the local state the lookup returns.
 */
#include "server/ServerMapSync.h"

#include "core/EKorvaneError.h"
#include "core/TValueList.h"
#include "server/TNLServerMapData.h"

namespace ServerMapSync {

QStringList MapsToDownload(const TValueList &MapList, const TLocalLookup &Local)
{
    QStringList queue;
    for (int i = 0; i < MapList.Count(); ++i) {
        const QString guid = MapList.Names(i);
        TNLServerMapData server;
        try {
            server.SetUrlEncodedIni(MapList.Values(i).toUtf8());
        } catch (const EKorvaneError &) {
            continue; // a damaged entry is skipped, the others still count
        }
        const std::optional<TLocalMapState> local = Local(guid);
        // A local map that is published and read-only, with the same stamp but another change
        // time, is queued; an unpublished one never is.
        const bool wanted = local ? local->Published && local->ReadOnly &&
                                        (local->EditTimeStamp != server.EditTimeStamp() ||
                                         local->ChangeTime != server.ChangeTime())
                                  : server.ForceToAll();
        // Each GUID is queued once, compared without regard to case, in list order.
        if (wanted && !queue.contains(guid, Qt::CaseInsensitive))
            queue << guid;
    }
    return queue;
}

} // namespace ServerMapSync
