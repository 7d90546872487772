/*
 * Connects the connection manager's callbacks to a map host. Each handler forwards to one host
 * method, and a loaded map list is turned into a download queue. The lambdas capture this, so the
 * binding must stay alive for as long as the manager can call them.
 */
#include "server/TServerMapsBinding.h"

#include "core/EKorvaneError.h"
#include "core/TValueList.h"
#include "server/ServerMapSync.h"
#include "server/TNLServerCoonnectionManager.h"
#include "server/TNLServerMapData.h"
#include "server/TServerMapHost.h"

TServerMapsBinding::TServerMapsBinding(TNLServerCoonnectionManager &Manager, TServerMapHost &Host)
    : FManager(Manager), FHost(Host)
{
    using M = TNLServerCoonnectionManager;
    Manager.OnMapListLoaded = [this](M *, const TValueList &List) { MapListLoaded(List); };
    Manager.OnMapDownload = [this](M *, const TNLServerMapData &Map) { return FHost.PutDownloadedMap(Map); };
    Manager.OnPicDownload = [this](M *, const TNLServerPicData &Pic) { return FHost.AddPicture(Pic); };
    Manager.OnMapUpload = [this](M *, const TNLServerMapData &Map) { return FHost.MapUploaded(Map); };
    Manager.OnMapDataLoaded = [this](M *, const TNLServerMapData &Map) { FHost.MapPropertiesArrived(Map); };
    // Both this handler and the locked-maps handler assign the host's list to the out parameter
    // and return nothing to the manager.
    Manager.OnGetMapRes = [this](M *, const QString &Guid, QStringList &Out) { Out = FHost.MapPictures(Guid); };
    Manager.OnGetPicData = [this](M *, const QString &Guid, QByteArray &Out) {
        return FHost.PictureBytes(Guid, Out);
    };
    Manager.OnGetMapSData = [this](M *, TNLServerMapData &Map) { return FHost.FillMapData(Map); };
    Manager.OnGetLockedMaps = [this](M *, QStringList &Out) { Out = FHost.LockedMaps(); };
}

void TServerMapsBinding::MapListLoaded(const TValueList &List)
{
    // For each listed GUID the host's local state is asked, and MapsToDownload picks from these
    // the maps to fetch.
    const QStringList queue =
        ServerMapSync::MapsToDownload(List, [this](const QString &Guid) { return FHost.MapState(Guid); });
    // An empty queue starts no transfer.
    if (queue.isEmpty())
        return;
    try {
        // Every picture GUID of the store goes along with the queue.
        FManager.DownloadMap(queue, FHost.PictureGuids());
    } catch (const EKorvaneError &) {
        // a transfer runs: the next changed list brings these maps again
    }
}
