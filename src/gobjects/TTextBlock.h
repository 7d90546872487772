#pragma once
#include "gobjects/TStringFormat.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVector>

class QColor;
class QPainter;

// A text laid out in a rectangle by a string format: wrapped, trimmed and aligned
// once, so that measuring and drawing always agree. A layout rectangle with a width
// (or height) of 0 or less is unbounded in that direction.
class TTextBlock
{
public:
    TTextBlock(const QString &text, const QFont &font, const QRectF &layout,
               const TStringFormat &format);

    // Puts the block at another place: the lines depend on the rectangle's size only.
    void MoveTo(const QPointF &layoutTopLeft) { FLayout.moveTopLeft(layoutTopLeft); }
    // The area the laid-out lines cover, in the layout rectangle's coordinates.
    QRectF BoundingRect() const;
    void Draw(QPainter &painter, const QColor &color) const;

private:
    struct TLine
    {
        QString Text;
        double Width = 0;
        // The line shaped once: drawing a cached block places glyphs and shapes nothing.
        QList<QGlyphRun> Glyphs;
        double GlyphsAscent = 0; // where the runs put the baseline
    };

    void Layout(const QString &text);
    void AddParagraph(const QString &paragraph);
    QString Elide(const QString &text, bool atWord) const;
    void Shape(TLine &line) const;
    double LineX(const TLine &line) const;
    double BlockTop() const;
    // Local frame: lines run along x, follow each other along y; vertical text is
    // this frame turned a quarter clockwise.
    double LocalWidth() const;
    double LocalHeight() const;
    QRectF ToTarget(const QRectF &local) const;
    double VerticalOriginX() const;

    QFont FFont;
    QRectF FLayout;
    TStringFormat FFormat;
    QVector<TLine> FLines;
    double FLineSpacing = 0;
    double FAscent = 0;
};
