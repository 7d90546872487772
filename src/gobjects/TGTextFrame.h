#pragma once
#include "gobjects/TFont.h"
#include "gobjects/TGFrame.h"
#include "gobjects/TShadowParam.h"

// A frame with plain text laid out inside its panel. Its text never has a shadow.
class TGTextFrame : public TGFrame
{
    KORVANE_GCLASS_FIELDS(TGTextFrame)
public:
    // StringAlignment values, for both directions.
    enum { saNear = 0, saCenter = 1, saFar = 2 };
    // The text keeps this far from the bounds: the shadow border and the handle margin.
    static constexpr int TextInset = BorderWidth + HandleMargin;

    explicit TGTextFrame(TGObjectList *AParent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    // Changes to the font repaint the frame.
    TFont &Font() { return FFont; }
    const TFont &Font() const { return FFont; }
    quint8 StringAlpha() const { return FStringAlpha; }
    void SetStringAlpha(quint8 Value);
    qint32 StringAlignment() const { return FStringAlignment; }
    void SetStringAlignment(qint32 Value);
    qint32 LineAlignment() const { return FLineAlignment; }
    void SetLineAlignment(qint32 Value);

    void PaintTo(QPainter &ACanvas, const QPoint &TopLeft) override;

protected:
    qint64 WriteFields(TStreamWriter &Out) override;
    qint64 ReadFields(TStreamReader &In) override;

private:
    QString FCaption;
    TFont FFont;
    quint8 FStringAlpha = 255;
    TShadowParam FShadowParam;
    qint32 FStringAlignment = saNear;
    qint32 FLineAlignment = saNear;
};
