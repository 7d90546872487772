#pragma once
#include "server/ServerMapSync.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

class TNLServerMapData;
struct TNLServerPicData;

// What the session needs from whoever keeps the maps and pictures (the main window,
// or a test's store): their state, their data for an upload, and a place for what
// arrives. Called on the main thread only.
class TServerMapHost
{
public:
    virtual ~TServerMapHost() = default;

    virtual std::optional<TLocalMapState> MapState(const QString &Guid) const = 0;
    // The published maps open for editing, in project order.
    virtual QStringList LockedMaps() const = 0;
    // Every picture GUID of the store.
    virtual QStringList PictureGuids() const = 0;
    // The pictures a map uses; empty when the map is unknown.
    virtual QStringList MapPictures(const QString &Guid) const = 0;
    virtual bool PictureBytes(const QString &Guid, QByteArray &Out) const = 0;
    // Properties, rights, stamps, picture list and the map stream of the map Map.GUID().
    virtual bool FillMapData(TNLServerMapData &Map) const = 0;

    // A picture that arrived; false when the store refuses it.
    virtual bool AddPicture(const TNLServerPicData &Pic) = 0;
    // A map that arrived: replaces a published map or adds a new one; a local map
    // with the same GUID is never overwritten (false).
    virtual bool PutDownloadedMap(const TNLServerMapData &Map) = 0;
    // After an upload: the server's properties back into the map, which is published.
    virtual bool MapUploaded(const TNLServerMapData &Map) = 0;
    // A lock brought fresh properties: into the map, its objects untouched.
    virtual void MapPropertiesArrived(const TNLServerMapData &Map) = 0;
};
