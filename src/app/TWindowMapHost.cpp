/*
 * Serves the server session's view of the window's maps and the global picture store, finding maps
 * through the main form by GUID. Downloads go through PutDownloadedMap, which reads the server's
 * stream into a published map or a new one, copies the server's fields, and hands the map to the
 * form as read-only and unchanged. Uploads go the other way: FillMapData fills the record and the
 * full stream of a map, and MapUploaded and MapPropertiesArrived copy the server's answer back.
 * Failures the user must see are shown as a critical message box through the form's hooks.
 */
#include "app/TWindowMapHost.h"

#include "app/TKorvaneMainForm.h"
#include "core/EKorvaneError.h"
#include "editor/MapStream.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGPictureList.h"
#include "server/TNLServerMapData.h"

#include <QBuffer>

void TWindowMapHost::CopyServerFields(const TNLServerMapData &From, TGObjEditor &To)
{
    To.SetGUID(From.GUID());
    To.SetTitle(From.Title());
    To.SetDescription(From.Description());
    To.SetOwner(From.Owner());
    To.SetCanRead(From.CanRead());
    To.SetCanWrite(From.CanWrite());
    To.SetFullRight(From.FullRights());
    To.SetEditTimeStamp(From.EditTimeStamp());
    To.SetChangeTime(From.ChangeTime());
    To.SetForceToAll(From.ForceToAll());
    // Every map that receives server fields counts as published from now on, so LockedMaps and
    // PutDownloadedMap treat it as a server map.
    To.SetIsPublished(true);
}

void TWindowMapHost::Tell(const QString &Text) const
{
    FForm.Hooks().Ask(&FForm, QMessageBox::Critical, QStringLiteral("Ошибка загрузки"), Text, QMessageBox::Ok);
}

std::optional<TLocalMapState> TWindowMapHost::MapState(const QString &Guid) const
{
    const TGObjEditor *map = FForm.FindMapByGUID(Guid);
    if (!map)
        return std::nullopt;
    return TLocalMapState{map->IsPublished(), map->ReadOnly(), map->EditTimeStamp(), map->ChangeTime()};
}

QStringList TWindowMapHost::LockedMaps() const
{
    QStringList locked;
    // Only published maps that are not read-only are listed; a map just downloaded is read-only
    // and so is left out.
    for (const TGObjEditor *map : FForm.Maps())
        if (map->IsPublished() && !map->ReadOnly())
            locked << map->GUID();
    return locked;
}

QStringList TWindowMapHost::PictureGuids() const
{
    QStringList guids;
    TGPictureList::Global().GetFullGuidList(guids);
    return guids;
}

QStringList TWindowMapHost::MapPictures(const QString &Guid) const
{
    TGObjEditor *map = FForm.FindMapByGUID(Guid);
    if (!map)
        return {};
    // Only pictures the store really holds can be offered.
    QStringList offered;
    // A GUID that GUIDToIdx cannot find (index −1) is dropped, so the list never names a picture
    // PictureBytes would refuse.
    for (const QString &guid : MapStream::PictureGUIDs(*map->GObjects(), map->Properties()))
        if (TGPictureList::Global().GUIDToIdx(guid) >= 0)
            offered << guid;
    return offered;
}

bool TWindowMapHost::PictureBytes(const QString &Guid, QByteArray &Out) const
{
    const int index = TGPictureList::Global().GUIDToIdx(Guid);
    if (index < 0)
        return false;
    Out = TGPictureList::Global().GetItemStream(index);
    return true;
}

bool TWindowMapHost::FillMapData(TNLServerMapData &Map) const
{
    TGObjEditor *map = FForm.FindMapByGUID(Map.GUID());
    if (!map)
        return false;
    Map.SetTitle(map->Title());
    Map.SetDescription(map->Description());
    Map.SetOwner(map->Owner());
    // Looks the map up a second time by the same GUID and sends only the pictures the store holds.
    Map.SetRes(MapPictures(Map.GUID()));
    Map.SetFullRights(map->FullRight());
    Map.SetCanRead(map->CanRead());
    Map.SetCanWrite(map->CanWrite());
    Map.SetEditTimeStamp(map->EditTimeStamp());
    Map.SetChangeTime(map->ChangeTime());
    Map.SetForceToAll(map->ForceToAll());
    QByteArray stream;
    QBuffer buf(&stream);
    buf.open(QIODevice::WriteOnly);
    // The stream leaves out object states and the editor's own state.
    map->WriteToStream(buf, gswfNoWriteObjStates | gswfNoChangeEditorState);
    Map.SetFullData(stream);
    return true;
}

bool TWindowMapHost::AddPicture(const TNLServerPicData &Pic)
{
    TGPictureList &store = TGPictureList::Global();
    // A picture already in the store counts as added and is not stored twice; otherwise
    // AddOriginalStream must return an index of 0 or more.
    if (store.GUIDToIdx(Pic.FGuid) >= 0 || store.AddOriginalStream(Pic.FStream, Pic.FGuid) >= 0)
        return true;
    Tell(QStringLiteral("Ошибка добавления загруженного с сервера ресурса"));
    return false;
}

bool TWindowMapHost::PutDownloadedMap(const TNLServerMapData &Map)
{
    TGObjEditor *map = FForm.FindMapByGUID(Map.GUID());
    // An unpublished map with the same GUID makes this return false without a message.
    if (map && !map->IsPublished())
        return false; // a local map is never overwritten by the server
    const bool isNew = map == nullptr;
    if (isNew)
        map = FForm.CreateMap();
    // ReadFromStream reports a broken stream by throwing EKorvaneError, caught below.
    try {
        QByteArray stream = Map.FullData();
        QBuffer buf(&stream);
        buf.open(QIODevice::ReadOnly);
        map->ReadFromStream(buf);
    } catch (const EKorvaneError &) {
        // Only a map created here is removed.
        if (isNew)
            map->deleteLater();
        Tell(QStringLiteral("Ошибка добавления загруженной с сервера схемы\r\n") + Map.GUID());
        return false;
    }
    CopyServerFields(Map, *map);
    // Read-only keeps the map out of LockedMaps.
    map->SetReadOnly(true);
    map->SetChanged(false); // as on the server: nothing here to send back
    // isNew tells the form whether the map is new to it or one it already shows.
    FForm.AdoptDownloadedMap(map, isNew);
    return true;
}

bool TWindowMapHost::MapUploaded(const TNLServerMapData &Map)
{
    TGObjEditor *map = FForm.FindMapByGUID(Map.GUID());
    if (!map)
        return false;
    // Only the description and time stamps come back from the server; the map's objects stay as
    // they are.
    CopyServerFields(Map, *map);
    return true;
}

void TWindowMapHost::MapPropertiesArrived(const TNLServerMapData &Map)
{
    if (TGObjEditor *map = FForm.FindMapByGUID(Map.GUID())) {
        CopyServerFields(Map, *map);
        // Repaints the editor.
        map->update();
    }
}
