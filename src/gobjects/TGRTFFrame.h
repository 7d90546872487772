#pragma once
#include "gobjects/TGFrame.h"

#include <QImage>

#include <memory>

class QTextDocument;

// A frame with formatted text. The text lives in a document that the properties
// dialog edits; it is rendered into a bitmap of the panel's size after every change
// of the text or of the bounds, and painted from that bitmap.
class TGRTFFrame : public TGFrame
{
    KORVANE_GCLASS_FIELDS(TGRTFFrame)
public:
    explicit TGRTFFrame(TGObjectList *AParent = nullptr);
    ~TGRTFFrame() override;

    // The formatted text, for editing; every change re-renders the frame.
    QTextDocument *RTF() const { return FRTF.get(); }
    const QImage &RenderedText() const { return FRTFimg; }

    void BoundsChanged(const TRect &First, const TRect &OldBounds) override;
    void PaintTo(QPainter &ACanvas, const QPoint &TopLeft) override;

protected:
    qint64 WriteFields(TStreamWriter &Out) override;
    qint64 ReadFields(TStreamReader &In) override;

private:
    void Render();

    std::unique_ptr<QTextDocument> FRTF;
    QImage FRTFimg;
};
