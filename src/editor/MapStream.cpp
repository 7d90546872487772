/*
 * Writes a map stream as a fixed-size thumbnail, then the object list, then the properties, and
 * reads it back in that same order. A *.kmap file puts a text marker and a picture list in front
 * of that stream. The picture list holds only the pictures the map uses, chosen by PictureGUIDs.
 * ReadKmap first merges the stored pictures into the caller's list, then reads the map, and always
 * opens it read-only with no grid.
 */
#include "editor/MapStream.h"

#include "core/StreamIO.h"
#include "editor/EditorObjectKinds.h"
#include "editor/MapBmp.h"
#include "editor/TMapProperties.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"

#include <QImage>
#include <QIODevice>

#include <algorithm>

namespace MapStream {

qint64 Write(QIODevice &Stream, const QImage &Thumbnail, TGObjectList &Objects, const TMapProperties &Props,
             TGObjEditorStreamWriteFlags Flags)
{
    QImage thumb = Thumbnail;
    // A thumbnail of any other size is replaced by a white one of the fixed size, so every stream
    // starts with an image of the same dimensions.
    if (thumb.size() != QSize(MapBmp::ThumbnailWidth, MapBmp::ThumbnailHeight)) {
        thumb = QImage(MapBmp::ThumbnailWidth, MapBmp::ThumbnailHeight, QImage::Format_ARGB32);
        thumb.fill(Qt::white);
    }
    qint64 n = MapBmp::Write(Stream, thumb);
    // Object states are written only when gswfNoWriteObjStates is absent. The gswfNoPublished bit
    // is passed on to the properties as it stands.
    n += Objects.WriteToStream(Stream, (Flags & gswfNoWriteObjStates) == 0);
    n += Props.WriteToStream(Stream, (Flags & gswfNoPublished) != 0);
    return n;
}

qint64 Read(QIODevice &Stream, QImage &Thumbnail, TGObjectList &Objects, TMapProperties &Props)
{
    qint64 n = MapBmp::Read(Stream, Thumbnail);
    n += Objects.ReadFromStream(Stream);
    n += Props.ReadFromStream(Stream);
    return n;
}

QStringList PictureGUIDs(TGObjectList &Objects, const TMapProperties &Props)
{
    QStringList guids;
    for (int i = 0; i < Objects.Count(); ++i) {
        const QString g = EditorObjectKinds::PictureGUIDOf(Objects.Items(i));
        if (!g.isEmpty())
            guids << g;
    }
    // The background picture counts as used just like icon and picture objects.
    if (!Props.FBackgroundGUID.isEmpty())
        guids << Props.FBackgroundGUID;
    // Sorting after removing duplicates makes the list depend only on which pictures are used, not
    // on the order of the objects.
    guids.removeDuplicates();
    std::sort(guids.begin(), guids.end());
    return guids;
}

QByteArray KmapMarker()
{
    return QByteArrayLiteral("Korvane Map File --- ");
}

qint64 WriteKmapHead(QIODevice &Stream, TGPictureList &Pictures, const QStringList &Guids)
{
    qint64 n = StreamIO::WriteBytes(Stream, KmapMarker());
    // A separate list is built so the file carries only the requested pictures. A GUID the source
    // list does not hold is skipped silently.
    TGPictureList copy;
    for (const QString &guid : Guids) {
        const int idx = Pictures.GUIDToIdx(guid);
        if (idx >= 0)
            copy.AddOriginalStream(Pictures.GetItemStream(idx), guid);
    }
    return n + copy.WriteToStream(Stream);
}

bool ReadKmapHead(QIODevice &Stream, TGPictureList &Pictures)
{
    QByteArray mark;
    // Both the byte count and the content must match, so a stream shorter than the marker also
    // returns false.
    if (StreamIO::ReadBytes(Stream, KmapMarker().size(), mark) != KmapMarker().size() || mark != KmapMarker())
        return false;
    TGPictureList stored;
    stored.ReadFromStream(Stream);
    for (int i = 0; i < stored.Count(); ++i) {
        const QString guid = stored.IdxToGUID(i);
        // A picture already held under the same GUID is kept, and the stored copy is dropped.
        if (Pictures.GUIDToIdx(guid) < 0)
            Pictures.AddOriginalStream(stored.GetItemStream(i), guid);
    }
    return true;
}

bool ReadKmap(QIODevice &Stream, TGPictureList &Pictures, TGObjectList &Objects, TMapProperties &Props,
              QImage &Thumbnail)
{
    if (!ReadKmapHead(Stream, Pictures))
        return false;
    // The byte count is not used here. A damaged map throws out of Read, and Objects keeps what
    // was read up to the fault.
    Read(Stream, Thumbnail, Objects, Props);
    // These are set after reading, so they override whatever the stored properties held.
    Props.FShowGrid = false;
    Props.FReadOnly = true;
    return true;
}

qint64 WriteKmap(QIODevice &Stream, TGPictureList &Pictures, TGObjectList &Objects, const TMapProperties &Props,
                 const QImage &Thumbnail)
{
    qint64 n = WriteKmapHead(Stream, Pictures, PictureGUIDs(Objects, Props));
    // A *.kmap never carries object states or published data.
    return n + Write(Stream, Thumbnail, Objects, Props, gswfNoWriteObjStates | gswfNoChangeEditorState | gswfNoPublished);
}

} // namespace MapStream
