#pragma once
#include "gobjects/TColor.h"

#include <QRectF>

class QPainter;
class QString;
class TFont;
struct TShadowParam;
struct TStringFormat;

// The area a text takes when laid out in the rectangle with the format.
QRectF MeasureText(const QString &text, const TFont &font, const QRectF &layout,
                   const TStringFormat &format);

// Draws the text in the colour at the alpha into the rectangle, with the soft
// drop shadow of the shadow settings behind it. The shadow image is made on first
// use and kept in shadowParam.Shadow; the holder drops it when anything changes.
void DrawTextWithShadow(const QString &text, QPainter &canvas, const QRectF &rect,
                        quint8 alpha, TShadowParam &shadowParam,
                        const TStringFormat &stringFormat, TColor color, const TFont &font);
