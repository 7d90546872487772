#pragma once
#include "server/TNLServerMapData.h"
#include "server/TServerMapHost.h"

#include <QMap>

// A map host over plain records, standing in for the window's map editors.
class MemoryMapHost : public TServerMapHost
{
public:
    struct Map
    {
        TNLServerMapData Data;
        TLocalMapState State;
    };
    QMap<QString, Map> Maps;
    QMap<QString, QByteArray> Pictures;
    QStringList Downloaded; // GUIDs in order of arrival
    QStringList PicturesAdded;

    // A new local map, not yet published, open for editing.
    Map &NewMap(const QString &Guid, const QByteArray &Stream, const QStringList &Res);

    std::optional<TLocalMapState> MapState(const QString &Guid) const override;
    QStringList LockedMaps() const override;
    QStringList PictureGuids() const override;
    QStringList MapPictures(const QString &Guid) const override;
    bool PictureBytes(const QString &Guid, QByteArray &Out) const override;
    bool FillMapData(TNLServerMapData &Map) const override;
    bool AddPicture(const TNLServerPicData &Pic) override;
    bool PutDownloadedMap(const TNLServerMapData &Map) override;
    bool MapUploaded(const TNLServerMapData &Map) override;
    void MapPropertiesArrived(const TNLServerMapData &Map) override;
};
