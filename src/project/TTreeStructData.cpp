/*
 * Writes and reads one grouping page in a fixed order: image, visible flag, caption, hint, level
 * count, then an image and a field for each level.
 */
#include "project/TTreeStructData.h"

#include "core/StreamIO.h"
#include "project/BlockRead.h"

#include <QIODevice>

namespace {
const QString kOwner = QStringLiteral("TTreeStructData");
}

qint64 TTreeStructData::WriteToStream(QIODevice &Stream) const
{
    qint64 n = StreamIO::WriteInt32(Stream, FImageIndex);
    n += StreamIO::WriteBool(Stream, FVisible);
    n += StreamIO::WriteStreamString(Stream, FCaption);
    n += StreamIO::WriteStreamString(Stream, FHint);
    n += StreamIO::WriteInt32(Stream, qint32(FLevels.size()));
    for (const TLevelProp &level : FLevels) {
        n += StreamIO::WriteInt32(Stream, level.ImageIndex);
        n += StreamIO::WriteStreamString(Stream, level.GroupField);
    }
    return n;
}

qint64 TTreeStructData::ReadFromStream(QIODevice &Stream)
{
    const qint64 start = Stream.pos();
    FImageIndex = BlockRead::Int32(Stream, kOwner);
    FVisible = BlockRead::Byte(Stream, kOwner) != 0;
    FCaption = BlockRead::String(Stream, kOwner);
    FHint = BlockRead::String(Stream, kOwner);
    // Each level takes at least 8 bytes, its image and its string's length, and BlockRead::Count
    // weighs the count against that.
    const qint32 count = BlockRead::Count(Stream, 8, kOwner);
    FLevels.clear();
    FLevels.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        TLevelProp level;
        level.ImageIndex = BlockRead::Int32(Stream, kOwner);
        level.GroupField = BlockRead::String(Stream, kOwner);
        FLevels.push_back(std::move(level));
    }
    // Returns the bytes consumed, measured by stream position, just as WriteToStream returns the
    // bytes written.
    return Stream.pos() - start;
}
