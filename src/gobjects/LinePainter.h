#pragma once
#include "gobjects/TLineStyle.h"

#include <QPainterPath>
#include <QPolygonF>

class QPainter;
class QRect;

// Strokes lines the way map lines look: one fill of the outline of the dashed line
// and its two caps, so that a translucent line is equally translucent everywhere.
namespace LinePainter {

// Lines on whole map coordinates stay sharp: an odd-width line is moved half a
// pixel so that it covers whole pixels, as an even-width one does unmoved.
double PixelShift(int width);

// The outline of the polyline through the points, caps and dashes included.
QPainterPath StrokeOutline(const QPolygonF &points, const TLineStyle &style);
// The polygon a chain of cubic Bezier segments flattens to (3n + 1 points).
QPolygonF FlattenBeziers(const QPolygonF &points);

void DrawPolyline(QPainter &painter, const QPolygonF &points, const TLineStyle &style);
void DrawBeziers(QPainter &painter, const QPolygonF &points, const TLineStyle &style);

// Samples for the line-start / line-end and dash pictures of menus: a black
// horizontal line across a 24 x 24 cell with the cap at its left end (atStart) or
// its right end, or with the dash style.
void DrawCapSample(QPainter &painter, const QRect &cell, int cap, bool atStart);
void DrawDashSample(QPainter &painter, const QRect &cell, int dashStyle);

} // namespace LinePainter
