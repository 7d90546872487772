#pragma once
#include "server/TServerMapHost.h"

#include <functional>

class TGObjEditor;
class TKorvaneMainForm;

// The window's maps and the picture store as the server session sees them.
class TWindowMapHost : public TServerMapHost
{
public:
    explicit TWindowMapHost(TKorvaneMainForm &Form) : FForm(Form) {}

    // Copies the server's description into a map editor (its objects untouched).
    static void CopyServerFields(const TNLServerMapData &From, TGObjEditor &To);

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

private:
    void Tell(const QString &Text) const;
    TKorvaneMainForm &FForm;
};
