#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TValueList;

// What the window knows of one of its maps when a map list arrives.
struct TLocalMapState
{
    bool Published = false;
    bool ReadOnly = true;
    QString EditTimeStamp;
    QString ChangeTime;
};

namespace ServerMapSync {

using TLocalLookup = std::function<std::optional<TLocalMapState>(const QString &Guid)>;

// The maps of a server list (GUID → map property text) to download: a published map
// shown read-only whose edit stamp or change time differs, or a map not here at all
// that the server pushes to everyone. A map being edited, or a local map that merely
// shares the GUID, is never replaced.
QStringList MapsToDownload(const TValueList &MapList, const TLocalLookup &Local);

} // namespace ServerMapSync
