/*
 * Uploads each listed map in turn. For every GUID it asks the manager, on the main thread, for the
 * pictures the map uses, asks the server which of those it wants, and sends each wanted picture.
 * Then it sends the map data, reads the server's properties back into the same object and hands
 * them to the manager. Any failed hand-over or request ends the whole run with false; a stop ends
 * the loops between items.
 */
#include "server/TNLServerULMapThread.h"

#include "server/TNLServerActions.h"
#include "server/TNLServerCoonnectionManager.h"
#include "server/TNLServerMapData.h"

TNLServerULMapThread::TNLServerULMapThread(TNLServerCoonnectionManager *Owner, const QStringList &Guids)
    : TNLServerTransferMapThread(Owner, Guids)
{
    // FMode 1 marks this worker's progress reports as an upload's.
    TransferProcessInfoData.FMode = 1;
}

bool TNLServerULMapThread::Execute()
{
    if (!Authorize())
        return false;
    // A map is sent only after all its wanted pictures, and maps after the first failure are not
    // tried.
    for (int i = 0; i < FGuids.size() && !Terminated(); ++i)
        if (!UploadPictures(FGuids.at(i)) || !UploadMap(FGuids.at(i), i + 1))
            return false;
    return true;
}

bool TNLServerULMapThread::UploadPictures(const QString &MapGuid)
{
    Progress(QStringLiteral("Получение списка ресурсов для отправки на сервер"));
    QStringList offered;
    // offered is filled on the main thread while this thread waits, so capturing it by reference
    // holds.
    if (!HandOver([&](TNLServerCoonnectionManager &m) { return m.GetMapRes(MapGuid, offered); })) {
        TransferProcessInfoData.FErrorMessage = NoResourcesText();
        return false;
    }
    QStringList wanted;
    // The server answers with the part of offered it wants; only those pictures are sent.
    if (!Request([&] { return Actions().GetValidPics(offered, wanted); }))
        return false;
    Progress(QStringLiteral("Выгрузка необходимых ресурсов"), int(wanted.size()), 1);
    for (int j = 0; j < wanted.size() && !Terminated(); ++j) {
        Progress(QStringLiteral("Выгрузка необходимых ресурсов"), -1, j + 1);
        TNLServerPicData pic;
        pic.FGuid = wanted.at(j);
        if (!HandOver([&pic](TNLServerCoonnectionManager &m) { return m.GetPicData(pic); }))
            return false;
        if (!Request([&] { return Actions().SetPic(pic); }))
            return false;
    }
    // A stop during the picture loop gives false, so UploadMap is not run for this map.
    return !Terminated();
}

bool TNLServerULMapThread::UploadMap(const QString &MapGuid, int Index)
{
    Progress(QStringLiteral("Выгрузка данных карты"), int(FGuids.size()), Index);
    TNLServerMapData map;
    map.SetGUID(MapGuid);
    if (!HandOver([&map](TNLServerCoonnectionManager &m) { return m.GetMapSData(map); }))
        return false;
    // The GUID is set again after the host's fill, so the map goes up under the requested GUID
    // whatever the fill left.
    map.SetGUID(MapGuid);
    if (!Request([&] { return Actions().SetMap(map); }))
        return false;
    if (!Request([&] { return Actions().GetMapProp(map); }))
        return false;
    return HandOver([&map](TNLServerCoonnectionManager &m) { return m.MapUploaded(map); });
}
