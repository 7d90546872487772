/*
 * Downloads the requested maps on a worker thread. For each GUID it fetches the properties, then
 * the listed pictures not held locally, then the map stream, and hands each picture and map to the
 * manager on the main thread. A map whose properties cannot be fetched is skipped, but a failed
 * picture or map request, or a refused hand-over, stops the whole run.
 */
#include "server/TNLServerDLMapThread.h"

#include "server/TNLServerActions.h"
#include "server/TNLServerCoonnectionManager.h"
#include "server/TNLServerMapData.h"

TNLServerDLMapThread::TNLServerDLMapThread(TNLServerCoonnectionManager *Owner, const QStringList &Guids,
                                           const QStringList &LocalRes)
    : TNLServerTransferMapThread(Owner, Guids), FLocalRescurses(LocalRes)
{
}

bool TNLServerDLMapThread::Execute()
{
    if (!Authorize())
        return false;
    for (int i = 0; i < FGuids.size() && !Terminated(); ++i) {
        TNLServerMapData map;
        map.SetGUID(FGuids.at(i));
        Progress(QStringLiteral("Получение свойств карты"));
        // A failed property request skips only this map, and the loop goes on to the next GUID.
        if (!Request([&] { return Actions().GetMapProp(map); }))
            continue;
        if (!DownloadPictures(map.Res()))
            return false;
        Progress(QStringLiteral("Загрузка данных карты"), int(FGuids.size()), i + 1);
        if (!Request([&] { return Actions().GetMap(map); }))
            return false;
        if (!HandOver([&map](TNLServerCoonnectionManager &m) { return m.MapDownloaded(map); }))
            return false;
    }
    return true;
}

bool TNLServerDLMapThread::DownloadPictures(const QStringList &Res)
{
    Progress(QStringLiteral("Загрузка изображений"), int(Res.size()), 0);
    for (int j = 0; j < Res.size() && !Terminated(); ++j) {
        Progress(QStringLiteral("Загрузка изображений"), -1, j + 1);
        const QString &guid = Res.at(j);
        // The comparison ignores case, so a picture held locally under a GUID in other letter case
        // is not fetched again.
        if (FLocalRescurses.contains(guid, Qt::CaseInsensitive))
            continue;
        TNLServerPicData pic;
        pic.FGuid = guid;
        if (!Request([&] { return Actions().GetPic(pic); }))
            return false;
        if (!HandOver([&pic](TNLServerCoonnectionManager &m) { return m.PicDownloaded(pic); }))
            return false;
        // Recorded only after the manager accepted the picture, so a picture shared by two maps in
        // this run is fetched once.
        FLocalRescurses << guid;
    }
    return !Terminated();
}
