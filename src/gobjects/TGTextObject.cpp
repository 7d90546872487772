/*
 * A free label whose bounds are measured from its text and font on demand and cached in
 * FBoundsRect, where an empty rectangle means measure again. Setters that can change the size go
 * through StoreResize, while alpha only repaints. Invalidate drops both the shadow image and the
 * cached bounds before the base invalidation, so any change to text, font or shadow rebuilds both.
 * ReadFields clears the cache itself, so the first GetBoundsRect after loading measures.
 */
#include "gobjects/TGTextObject.h"

#include "core/TStreamWriter.h"
#include "gobjects/FontRecord.h"
#include "gobjects/GRecordRead.h"
#include "gobjects/RoundEven.h"
#include "gobjects/TStringFormat.h"
#include "gobjects/TextWithShadow.h"

#include <QPainter>

namespace {

const TGObjectClassRegistrar<TGTextObject> registrar;

// Room beyond the measured text: the shadow's growth and offset, and a margin.
constexpr int TextMargin = 5;

// Only Vertical is set; alignment and trimming keep the TStringFormat defaults.
TStringFormat LabelFormat(bool vertical)
{
    TStringFormat format;
    format.Vertical = vertical;
    return format;
}

} // namespace

TGTextObject::TGTextObject(TGObjectList *AParent) : TAbstractGObject(AParent)
{
    FFont.SetName(QStringLiteral("Arial"));
    FFont.SetSize(20);
    FFont.SetColor(clWhite);
    // A new label is white text with a black shadow.
    FShadowParam.ShowShadow = true;
    FShadowParam.ShadowPosition = 1;
    FShadowParam.ShadowSize = 1;
    FShadowParam.ShadowColor = clBlack;
    FShadowParam.ShadowIntensivity = 40;
    // GetBoundsRect is called before Invalidate clears the cache, so old still holds the area the
    // label covered before the change.
    FFont.OnChange = [this] {
        const TRect old = GetBoundsRect();
        Invalidate();
        BoundsChanged(old, old);
    };
}

void TGTextObject::SetCaption(const QString &Value) { StoreResize(FCaption, Value); }
void TGTextObject::SetVertical(bool Value) { StoreResize(FVertical, Value); }
// ShowShadow decides whether the shadow's room is added to the bounds, so it resizes; the other
// shadow settings only repaint through TShadowedText.
void TGTextObject::SetShowShadow(bool Value) { StoreResize(FShadowParam.ShowShadow, Value); }

void TGTextObject::SetTextAlpha(quint8 Value) { StoreRepaint(FTextAlpha, Value); }

void TGTextObject::SetPosition(const QPoint &Value)
{
    const QPoint oldPos = FTopLeft;
    const TRect oldBounds = GetBoundsRect();
    FTopLeft = Value;
    // A move keeps the size, so the cached bounds are shifted instead of measured again; an empty
    // cache stays empty and is measured later at the new position.
    if (!FBoundsRect.IsEmpty())
        FBoundsRect = FBoundsRect.Offset(Value - oldPos);
    BoundsChanged(TRect(oldPos, oldPos), oldBounds);
}

void TGTextObject::Invalidate()
{
    FShadowParam.DropShadow();
    FBoundsRect = TRect();
    TAbstractGObject::Invalidate();
}

qint64 TGTextObject::WriteFields(TStreamWriter &out)
{
    qint64 n = TAbstractGObject::WriteFields(out);
    n += out.Int32(FTopLeft.x());
    n += out.Int32(FTopLeft.y());
    n += out.String(FCaption);
    n += FontRecord::WriteFontRecord(out, FFont);
    n += FShadowParam.WriteToStream(out);
    n += out.Bool(FVertical);
    n += out.Byte(FTextAlpha);
    return n;
}

qint64 TGTextObject::ReadFields(TStreamReader &In)
{
    const qint64 n = TAbstractGObject::ReadFields(In);
    GRecordRead in(In, ClassName());
    FTopLeft = in.Point();
    FCaption = in.String();
    in.Font(FFont);
    in.Shadow(FShadowParam);
    FVertical = in.Bool();
    FTextAlpha = in.Byte();
    // Reading bypasses the setters, so the cache is cleared here.
    FBoundsRect = TRect();
    return n + in.Count();
}

TRect TGTextObject::GetBoundsRect()
{
    // With an empty caption nothing is measured and the cached rectangle is returned as it is.
    if (!FBoundsRect.IsEmpty() || FCaption.isEmpty())
        return FBoundsRect;
    const QRectF measured = MeasureText(FCaption, FFont, QRectF(), LabelFormat(FVertical));
    // With the default shadow (size 1, position 1) extra is 3 * 1 + 1 + 5 = 9; without a shadow it
    // is 5.
    const int extra =
        (FShadowParam.ShowShadow ? 3 * FShadowParam.ShadowSize + FShadowParam.ShadowPosition : 0) + TextMargin;
    FBoundsRect = TRect::FromSize(FTopLeft.x(), FTopLeft.y(), RoundEven(measured.width()) + extra,
                                  RoundEven(measured.height()) + extra);
    return FBoundsRect;
}

void TGTextObject::PaintTo(QPainter &ACanvas, const QPoint &TopLeft)
{
    const TRect r = GetOffsetRect(TopLeft);
    if (FStates.Contains(goSelected)) {
        ACanvas.save();
        // Antialiasing is off and the pen has width 0 so the outline is one crisp pixel; the size
        // is reduced by 1 so the outline stays inside the right and bottom edges.
        ACanvas.setRenderHint(QPainter::Antialiasing, false);
        ACanvas.setPen(QPen(AlphaColor(clHighlight), 0));
        ACanvas.setBrush(Qt::NoBrush);
        ACanvas.drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
        ACanvas.restore();
    }
    // The outline is drawn first, so the text lies over it.
    DrawTextWithShadow(FCaption, ACanvas, QRectF(r.ToQRect()), FTextAlpha, FShadowParam, LabelFormat(FVertical),
                       FFont.Color(), FFont);
}
