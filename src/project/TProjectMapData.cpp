/*
 * Keeps one map apart from any editor: its objects, its properties and its preview, held both as
 * an image and as the raw bytes it came from. ReadFromStream peeks those bytes before
 * MapStream::Read consumes the stream, and replaces the stored preview only once that read
 * returns. WriteToStream writes the stored bytes back as they are when there are any, and
 * otherwise lets MapStream encode the image. RenderThumbnail redraws the image and re-encodes its
 * bytes, so the next write carries the new preview.
 */
#include "project/TProjectMapData.h"

#include "core/StreamIO.h"
#include "core/TextUtils.h"
#include "editor/EditorObjectKinds.h"
#include "editor/MapBmp.h"
#include "editor/MapStream.h"
#include "editor/TGEditorTypes.h"
#include "editor/TMapRenderer.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

TProjectMapData::TProjectMapData() : FObjects(std::make_unique<TGObjectList>())
{
    EditorObjectKinds::RegisterMapClasses();
    FProps.FGUID = CreateGUIDString();
}

TProjectMapData::~TProjectMapData() = default;

std::unique_ptr<TProjectMap> TProjectMapData::Create()
{
    return std::make_unique<TProjectMapData>();
}

int TProjectMapData::ObjectCount() const
{
    return FObjects->Count();
}

qint64 TProjectMapData::WriteToStream(QIODevice &Stream, TGObjEditorStreamWriteFlags Flags)
{
    // Empty bytes mean a map that was neither read nor rendered here, such as a new one.
    if (FThumbnailBytes.isEmpty())
        return MapStream::Write(Stream, FThumbnail, *FObjects, FProps, Flags);
    // The preview as it was read, then the rest of the map stream as MapStream writes it.
    qint64 n = StreamIO::WriteBytes(Stream, FThumbnailBytes);
    n += FObjects->WriteToStream(Stream, (Flags & gswfNoWriteObjStates) == 0);
    return n + FProps.WriteToStream(Stream, (Flags & gswfNoPublished) != 0);
}

qint64 TProjectMapData::ReadFromStream(QIODevice &Stream)
{
    const qint64 start = Stream.pos();
    // The preview's bytes as they stand: its file header gives their number (the map
    // stream reader checks it against the bytes left before it reads them).
    QByteArray raw;
    const QByteArray head = Stream.peek(6);
    if (head.size() == 6) {
        // Bytes 2 to 5 of the header hold the preview's whole length; it is clipped to what is
        // left in the stream.
        const quint32 size = qFromLittleEndian<quint32>(head.constData() + 2);
        raw = Stream.peek(qMin<qint64>(size, StreamIO::BytesLeft(Stream)));
    }
    QImage thumbnail;
    MapStream::Read(Stream, thumbnail, *FObjects, FProps);
    FThumbnail = std::move(thumbnail);
    FThumbnailBytes = std::move(raw);
    return Stream.pos() - start;
}

void TProjectMapData::RenderThumbnail(TGPictureList &Pictures)
{
    const int background = Pictures.GUIDToIdx(FProps.FBackgroundGUID);
    const QImage item = TMapRenderer::RenderItem(*FObjects, FProps, background, Pictures);
    FThumbnail = TMapRenderer::RenderThumbnail(item, TMapRenderer::ObjectsRect(*FObjects));
    // Opening a QBuffer write-only does not truncate it, so without this clear a shorter new
    // preview would keep the old one's tail.
    FThumbnailBytes.clear();
    QBuffer buf(&FThumbnailBytes);
    buf.open(QIODevice::WriteOnly);
    MapBmp::Write(buf, FThumbnail);
}
