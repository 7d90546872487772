#pragma once
#include "gobjects/TColor.h"

#include <QRectF>
#include <QtGlobal>

class QPainter;
class QString;
class TFont;
struct TShadowParam;
struct TStringFormat;

// The area a text takes when laid out in the rectangle with the format.
QRectF MeasureText(const QString &text, const TFont &font, const QRectF &layout,
                   const TStringFormat &format);

// The soft shadow is made pixel by pixel and blurred, in time and memory that grow
// with its area. A text whose shadow would be larger than a screen (a few letters
// near the largest font size) is drawn without one.
constexpr qint64 MaxTextShadowPixels = 2048 * 2048;

// Draws the text in the colour at the alpha into the rectangle, with the soft
// drop shadow of the shadow settings behind it. The shadow image is made on first
// use and kept in shadowParam.Shadow; the holder drops it when anything changes.
void DrawTextWithShadow(const QString &text, QPainter &canvas, const QRectF &rect,
                        quint8 alpha, TShadowParam &shadowParam,
                        const TStringFormat &stringFormat, TColor color, const TFont &font);
