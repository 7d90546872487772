#include "gobjects/TextWithShadow.h"

#include "gobjects/RoundEven.h"
#include "gobjects/ShadowImage.h"
#include "gobjects/TFont.h"
#include "gobjects/TShadowParam.h"
#include "gobjects/TStringFormat.h"
#include "gobjects/TTextBlock.h"

#include <QPainter>

#include <optional>

namespace {

// A shadow larger than this (a huge font from a damaged file) is not made.
constexpr qint64 MaxShadowPixels = 4096 * 4096;

} // namespace

QRectF MeasureText(const QString &text, const TFont &font, const QRectF &layout,
                   const TStringFormat &format)
{
    return TTextBlock(text, font.ToQFont(), layout, format).BoundingRect();
}

void DrawTextWithShadow(const QString &text, QPainter &canvas, const QRectF &rect,
                        quint8 alpha, TShadowParam &shadowParam,
                        const TStringFormat &stringFormat, TColor color, const TFont &font)
{
    QRectF target = rect;
    if (stringFormat.Vertical)
        target.translate(-3, 0);
    QRectF layout(target.x(), target.y(), target.width() - 2, target.height());
    if (layout.width() <= 1 || layout.height() <= 1)
        return;

    const QFont qfont = font.ToQFont();
    // Horizontal text is drawn in the very layout it is measured in: laid out once.
    std::optional<TTextBlock> block;
    if (!stringFormat.Vertical)
        block.emplace(text, qfont, layout, stringFormat);
    if (shadowParam.ShowShadow) {
        const int grow = shadowParam.ShadowSize;
        const int shift = shadowParam.ShadowPosition + shadowParam.ShadowSize;
        // Whole pixels, grown and moved in floating point: a text near the ends of the
        // int range (a damaged file) cannot overflow.
        const QRectF measured = block ? block->BoundingRect()
                                      : TTextBlock(text, qfont, layout, stringFormat).BoundingRect();
        const QPointF topLeft(double(RoundEven(measured.x())) - grow + shift,
                              double(RoundEven(measured.y())) - grow + shift);
        const QSize size(RoundEven(measured.width()) + 2 * grow, RoundEven(measured.height()) + 2 * grow);
        if (shadowParam.Shadow.isNull() && qint64(size.width()) * size.height() <= MaxShadowPixels)
            shadowParam.Shadow = ShadowImage::MakeShadowImage(
                text, qfont, stringFormat, size, shadowParam.ShadowSize,
                shadowParam.ShadowColor, shadowParam.ShadowIntensivity);
        if (!shadowParam.Shadow.isNull())
            canvas.drawImage(topLeft, shadowParam.Shadow);
    }

    if (block) {
        block->Draw(canvas, AlphaColor(color, alpha));
        return;
    }
    TStringFormat format = stringFormat;
    format.RightToLeft = true;
    layout.translate(2, 0);
    TTextBlock(text, qfont, layout, format).Draw(canvas, AlphaColor(color, alpha));
}
