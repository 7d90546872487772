#pragma once
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TFont.h"
#include "gobjects/TShadowedText.h"

// A free text label, horizontal or vertical, with a soft shadow. Its bounds are the
// measured text plus room for the shadow.
class TGTextObject : public TAbstractGObject, public TShadowedText
{
    KORVANE_GCLASS_FIELDS(TGTextObject)
public:
    explicit TGTextObject(TGObjectList *AParent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    // Changes to the font re-measure the label.
    TFont &Font() { return FFont; }
    const TFont &Font() const { return FFont; }
    bool Vertical() const { return FVertical; }
    void SetVertical(bool Value);
    quint8 TextAlpha() const { return FTextAlpha; }
    void SetTextAlpha(quint8 Value);
    // The other shadow settings come from TShadowedText.
    void SetShowShadow(bool Value);

    QPoint GetPosition() const override { return FTopLeft; }
    void SetPosition(const QPoint &Value) override;
    void Invalidate() override;
    TRect GetBoundsRect() override;
    void PaintTo(QPainter &ACanvas, const QPoint &TopLeft) override;
    void MouseDown(TMouseButton, TShiftState, int, int) override {}
    void MouseMove(TShiftState, int, int) override {}
    void MouseUp(TMouseButton, TShiftState, int, int) override {}

protected:
    qint64 WriteFields(TStreamWriter &Out) override;
    qint64 ReadFields(TStreamReader &In) override;

private:
    void ShadowChanged() override { Invalidate(); }

    QPoint FTopLeft;
    QString FCaption;
    TFont FFont;
    TRect FBoundsRect;
    bool FVertical = false;
    quint8 FTextAlpha = 0;
};
