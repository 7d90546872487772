/*
 * Keeps maps and pictures in plain QMaps keyed by GUID and answers the host queries from them,
 * recording downloads and added pictures in call order for tests to check. A map's State carries
 * the rules. A new map is unpublished and editable, a download is published and read-only, and an
 * upload or arriving properties mark it published while keeping the local stream.
 */
#include "MemoryMapHost.h"

MemoryMapHost::Map &MemoryMapHost::NewMap(const QString &Guid, const QByteArray &Stream, const QStringList &Res)
{
    // operator[] creates or reuses the record, so calling NewMap twice with one GUID resets it.
    Map &m = Maps[Guid];
    m.Data.SetGUID(Guid);
    m.Data.SetTitle(QStringLiteral("Схема ") + Guid);
    m.Data.SetFullData(Stream);
    m.Data.SetRes(Res);
    m.Data.SetCanRead({TNLServerMapData::AllUsers()});
    m.Data.SetCanWrite({TNLServerMapData::AllUsers()});
    m.Data.SetFullRights({TNLServerMapData::AllUsers()});
    m.Data.SetForceToAll(true);
    m.State.Published = false;
    m.State.ReadOnly = false;
    return m;
}

std::optional<TLocalMapState> MemoryMapHost::MapState(const QString &Guid) const
{
    const auto it = Maps.find(Guid);
    if (it == Maps.end())
        return std::nullopt;
    return it->State;
}

QStringList MemoryMapHost::LockedMaps() const
{
    QStringList locked;
    // A map counts as locked when it is published and still writable locally. Downloaded maps are
    // read-only and so never count.
    for (const Map &m : Maps)
        if (m.State.Published && !m.State.ReadOnly)
            locked << m.Data.GUID();
    return locked;
}

QStringList MemoryMapHost::PictureGuids() const { return Pictures.keys(); }

QStringList MemoryMapHost::MapPictures(const QString &Guid) const
{
    // An unknown GUID yields an empty list without creating an entry.
    return Maps.contains(Guid) ? Maps[Guid].Data.Res() : QStringList();
}

bool MemoryMapHost::PictureBytes(const QString &Guid, QByteArray &Out) const
{
    if (!Pictures.contains(Guid))
        return false;
    Out = Pictures[Guid];
    return true;
}

bool MemoryMapHost::FillMapData(TNLServerMapData &Map) const
{
    if (!Maps.contains(Map.GUID()))
        return false;
    // Replaces the whole record with the stored one, GUID and stream included.
    Map = Maps[Map.GUID()].Data;
    return true;
}

bool MemoryMapHost::AddPicture(const TNLServerPicData &Pic)
{
    // insert overwrites an existing picture, yet PicturesAdded gains an entry for every call,
    // duplicates included.
    Pictures.insert(Pic.FGuid, Pic.FStream);
    PicturesAdded << Pic.FGuid;
    return true;
}

bool MemoryMapHost::PutDownloadedMap(const TNLServerMapData &Map)
{
    auto it = Maps.find(Map.GUID());
    // Refuses to overwrite a local map that is not yet published. An unknown GUID or a published
    // map is replaced.
    if (it != Maps.end() && !it->State.Published)
        return false;
    MemoryMapHost::Map &m = Maps[Map.GUID()];
    m.Data = Map;
    m.State.Published = true;
    m.State.ReadOnly = true;
    m.State.EditTimeStamp = Map.EditTimeStamp();
    m.State.ChangeTime = Map.ChangeTime();
    Downloaded << Map.GUID();
    return true;
}

bool MemoryMapHost::MapUploaded(const TNLServerMapData &Map)
{
    auto it = Maps.find(Map.GUID());
    if (it == Maps.end())
        return false;
    // The incoming record's stream is not used: the local bytes are saved and put back after the
    // properties are copied.
    const QByteArray stream = it->Data.FullData();
    it->Data = Map;
    it->Data.SetFullData(stream);
    it->State.Published = true;
    it->State.EditTimeStamp = Map.EditTimeStamp();
    it->State.ChangeTime = Map.ChangeTime();
    return true;
}

void MemoryMapHost::MapPropertiesArrived(const TNLServerMapData &Map)
{
    auto it = Maps.find(Map.GUID());
    if (it == Maps.end())
        return;
    const QByteArray stream = it->Data.FullData();
    it->Data = Map;
    it->Data.SetFullData(stream);
    it->State.Published = true;
}
