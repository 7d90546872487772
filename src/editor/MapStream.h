#pragma once
#include "editor/TGEditorTypes.h"

#include <QByteArray>
#include <QStringList>

class QImage;
class QIODevice;
class TGObjectList;
class TGPictureList;
struct TMapProperties;

// The map stream without the editor: thumbnail, object list, properties. The editor
// wraps these with its own bookkeeping; korvanectl and the fuzzer use them alone.
namespace MapStream {

qint64 Write(QIODevice &Stream, const QImage &Thumbnail, TGObjectList &Objects, const TMapProperties &Props,
             TGObjEditorStreamWriteFlags Flags);
// Reads into the given list (cleared first) and properties. Throws EKorvaneError on
// a damaged stream; what was read up to the fault stays in Objects.
qint64 Read(QIODevice &Stream, QImage &Thumbnail, TGObjectList &Objects, TMapProperties &Props);

// The pictures a map uses (icons, picture objects, background): sorted, unique.
QStringList PictureGUIDs(TGObjectList &Objects, const TMapProperties &Props);

// The 21 bytes that start a *.kmap file.
QByteArray KmapMarker();
// Marker and the pictures of Guids that Pictures holds (the map stream follows).
qint64 WriteKmapHead(QIODevice &Stream, TGPictureList &Pictures, const QStringList &Guids);
// Reads the marker (false, nothing read further, when it is not there) and the
// pictures, adding to Pictures every one it does not hold yet under the same GUID.
bool ReadKmapHead(QIODevice &Stream, TGPictureList &Pictures);
// A whole *.kmap image without an editor; the map is as it opens (view mode, no
// grid). False when the marker is missing; a damaged map raises EKorvaneError.
bool ReadKmap(QIODevice &Stream, TGPictureList &Pictures, TGObjectList &Objects, TMapProperties &Props,
              QImage &Thumbnail);
qint64 WriteKmap(QIODevice &Stream, TGPictureList &Pictures, TGObjectList &Objects, const TMapProperties &Props,
                 const QImage &Thumbnail);

} // namespace MapStream
