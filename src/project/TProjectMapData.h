#pragma once
#include "editor/TMapProperties.h"
#include "project/TProjectMap.h"

#include <QByteArray>
#include <QImage>

#include <memory>

class TGObjectList;
class TGPictureList;

// A map of a project without an editor window: its objects, its properties and its
// preview. The preview is kept as the very bytes it was read from, so a map nobody
// changed is written back unchanged; RenderThumbnail draws a new one.
class TProjectMapData : public TProjectMap
{
public:
    // A new, empty map with a new GUID and the preview of an empty map.
    TProjectMapData();
    ~TProjectMapData() override;

    static std::unique_ptr<TProjectMap> Create();

    qint64 WriteToStream(QIODevice &Stream, TGObjEditorStreamWriteFlags Flags) override;
    qint64 ReadFromStream(QIODevice &Stream) override;

    QString GUID() const override { return FProps.FGUID; }
    QString Title() const override { return FProps.FTitle; }
    int ObjectCount() const override;

    TGObjectList &Objects() const { return *FObjects; }
    TMapProperties &Props() { return FProps; }
    const TMapProperties &Props() const { return FProps; }
    const QImage &Thumbnail() const { return FThumbnail; }
    const QByteArray &ThumbnailBytes() const { return FThumbnailBytes; }

    // Draws the preview from the objects and the pictures of Pictures, as the editor does.
    void RenderThumbnail(TGPictureList &Pictures);

private:
    std::unique_ptr<TGObjectList> FObjects;
    TMapProperties FProps;
    QImage FThumbnail;
    QByteArray FThumbnailBytes;
};
