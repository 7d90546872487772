#include "editor/MapStream.h"

#include "core/StreamIO.h"
#include "editor/MapBmp.h"
#include "editor/TMapProperties.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"

#include <QImage>
#include <QIODevice>

namespace MapStream {

qint64 Write(QIODevice &Stream, const QImage &Thumbnail, TGObjectList &Objects, const TMapProperties &Props,
             TGObjEditorStreamWriteFlags Flags)
{
    QImage thumb = Thumbnail;
    if (thumb.size() != QSize(MapBmp::ThumbnailWidth, MapBmp::ThumbnailHeight)) {
        thumb = QImage(MapBmp::ThumbnailWidth, MapBmp::ThumbnailHeight, QImage::Format_ARGB32);
        thumb.fill(Qt::white);
    }
    qint64 n = MapBmp::Write(Stream, thumb);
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

QByteArray KmapMarker()
{
    return QByteArrayLiteral("Korvane Map File --- ");
}

qint64 WriteKmapHead(QIODevice &Stream, TGPictureList &Pictures, const QStringList &Guids)
{
    qint64 n = StreamIO::WriteBytes(Stream, KmapMarker());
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
    if (StreamIO::ReadBytes(Stream, KmapMarker().size(), mark) != KmapMarker().size() || mark != KmapMarker())
        return false;
    TGPictureList stored;
    stored.ReadFromStream(Stream);
    for (int i = 0; i < stored.Count(); ++i) {
        const QString guid = stored.IdxToGUID(i);
        if (Pictures.GUIDToIdx(guid) < 0)
            Pictures.AddOriginalStream(stored.GetItemStream(i), guid);
    }
    return true;
}

} // namespace MapStream
