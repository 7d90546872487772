#pragma once
#include "gobjects/TGPictureUser.h"
#include "gobjects/TGSizedRectObject.h"

#include <QByteArray>
#include <QImage>

// A picture of the picture store stretched over the client rectangle, optionally
// inside a soft shadow frame.
class TGPictureObject : public TGSizedRectObject, public TGPictureUser
{
    KORVANE_GCLASS_FIELDS(TGPictureObject)
public:
    // The shadow frame takes this much of the client size.
    static constexpr int FrameAllowance = 10;

    explicit TGPictureObject(TGObjectList *AParent = nullptr);

    bool ShowFrame() const { return FShowFrame; }
    // The size stays as it is.
    void SetShowFrame(bool Value);
    QString GUID() const { return FPictureGUID; }
    int ImageIndex() const { return FPictureIdx; }
    // An image that older files embedded in the record: kept and written back as it
    // came, never drawn. Null when there is none.
    const QImage &EmbeddedPicture() const { return FPicture; }

    // Shows picture i of the store at its own size.
    void SetImageIndex(int ImgIdx);
    void ScaleTo100();
    // The picture's own size times Percent / 100.
    void ScaleTo(int Percent);
    // Adds the file to the picture store and shows it; the store's error when the
    // file cannot be read.
    bool ImageFromFile(const QString &FileName);
    void InvalidatePictureIDX() override;

    void Invalidate() override;
    void PaintTo(QPainter &ACanvas, const QPoint &TopLeft) override;

protected:
    qint64 WriteFields(TStreamWriter &Out) override;
    qint64 ReadFields(TStreamReader &In) override;

private:
    void RenderCache();

    QImage FPicture;
    // The embedded image's bytes as read, written back unchanged.
    QByteArray FPictureBytes;
    bool FShowFrame = true;
    int FPictureIdx = 0;
    QString FPictureGUID;
    QImage FCachedBitmap;
};
