#include "gobjects/TTextBlock.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr double Unbounded = 1e9;

bool Ellipsis(int trimming)
{
    return trimming == TStringFormat::stEllipsisCharacter
           || trimming == TStringFormat::stEllipsisWord;
}

} // namespace

TTextBlock::TTextBlock(const QString &text, const QFont &font, const QRectF &layout,
                       const TStringFormat &format)
    : FFont(font), FLayout(layout), FFormat(format)
{
    const QFontMetricsF m(FFont);
    FLineSpacing = m.lineSpacing();
    FAscent = m.ascent();
    Layout(text);
}

double TTextBlock::LocalWidth() const
{
    const double w = FFormat.Vertical ? FLayout.height() : FLayout.width();
    return w > 0 ? w : Unbounded;
}

double TTextBlock::LocalHeight() const
{
    const double h = FFormat.Vertical ? FLayout.width() : FLayout.height();
    return h > 0 ? h : Unbounded;
}

void TTextBlock::Layout(const QString &text)
{
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &paragraph : normalized.split(QLatin1Char('\n')))
        AddParagraph(paragraph);

    // Only whole lines that fit are kept; the last kept one shows that text was cut.
    const int fit = std::max(1, int(LocalHeight() / FLineSpacing + 1e-6));
    if (FLines.size() > fit) {
        FLines.resize(fit);
        if (Ellipsis(FFormat.Trimming)) {
            TLine &last = FLines.last();
            last.Text = Elide(last.Text + QChar(0x2026), FFormat.Trimming == TStringFormat::stEllipsisWord);
            last.Width = QFontMetricsF(FFont).horizontalAdvance(last.Text);
        }
    }
    for (TLine &line : FLines)
        Shape(line);
}

// Shapes a line as drawing its text on a left-to-right painter would: one line, no
// wrapping, the same fonts for the characters the block's font lacks.
void TTextBlock::Shape(TLine &line) const
{
    if (line.Text.isEmpty())
        return;
    QTextLayout layout(line.Text, FFont);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine shaped = layout.createLine();
    layout.endLayout();
    if (!shaped.isValid())
        return;
    line.Glyphs = shaped.glyphRuns();
    line.GlyphsAscent = shaped.ascent();
}

void TTextBlock::AddParagraph(const QString &paragraph)
{
    const QFontMetricsF m(FFont);
    const double width = LocalWidth();
    if (FFormat.NoWrap || width >= Unbounded) {
        TLine line{paragraph, m.horizontalAdvance(paragraph)};
        if (line.Width > width && FFormat.Trimming != TStringFormat::stNone) {
            line.Text = Elide(paragraph, FFormat.Trimming == TStringFormat::stEllipsisWord
                                             || FFormat.Trimming == TStringFormat::stWord);
            line.Width = m.horizontalAdvance(line.Text);
        }
        FLines.append(line);
        return;
    }
    if (paragraph.isEmpty()) {
        FLines.append(TLine{});
        return;
    }
    QTextLayout layout(paragraph, FFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine tl = layout.createLine(); tl.isValid(); tl = layout.createLine()) {
        tl.setLineWidth(width);
        QString part = paragraph.mid(tl.textStart(), tl.textLength());
        while (part.endsWith(QLatin1Char(' ')))
            part.chop(1);
        FLines.append(TLine{part, m.horizontalAdvance(part)});
    }
    layout.endLayout();
}

// Shortens a line to the layout width; with an ellipsis trimming an ellipsis marks
// the cut, and a word trimming cuts after the last word that fits. A line that ends
// in an ellipsis already (the last line kept of a cut block) keeps it.
QString TTextBlock::Elide(const QString &text, bool atWord) const
{
    const QFontMetricsF m(FFont);
    const double width = LocalWidth();
    const QString mark = Ellipsis(FFormat.Trimming) ? QString(QChar(0x2026)) : QString();
    QString body = text;
    if (body.endsWith(QChar(0x2026)))
        body.chop(1);
    int keep = body.size();
    while (keep > 0 && m.horizontalAdvance(body.left(keep) + mark) > width)
        --keep;
    if (atWord && keep < body.size()) {
        const int space = body.lastIndexOf(QLatin1Char(' '), keep);
        if (space > 0)
            keep = space;
    }
    QString cut = body.left(keep);
    while (cut.endsWith(QLatin1Char(' ')))
        cut.chop(1);
    return cut + mark;
}

double TTextBlock::LineX(const TLine &line) const
{
    const double width = LocalWidth();
    if (width >= Unbounded)
        return 0;
    switch (FFormat.Alignment) {
    case TStringFormat::saCenter:
        return (width - line.Width) / 2;
    case TStringFormat::saFar:
        return width - line.Width;
    default:
        return 0;
    }
}

double TTextBlock::BlockTop() const
{
    const double height = LocalHeight();
    const double used = FLines.size() * FLineSpacing;
    if (height >= Unbounded)
        return 0;
    switch (FFormat.LineAlignment) {
    case TStringFormat::saCenter:
        return (height - used) / 2;
    case TStringFormat::saFar:
        return height - used;
    default:
        return 0;
    }
}

double TTextBlock::VerticalOriginX() const
{
    return FLayout.width() > 0 ? FLayout.right() : FLayout.left() + FLines.size() * FLineSpacing;
}

QRectF TTextBlock::ToTarget(const QRectF &local) const
{
    if (!FFormat.Vertical)
        return local.translated(FLayout.topLeft());
    // A quarter turn clockwise: local x runs down, local y runs leftwards from the
    // right edge, so the lines follow each other from right to left.
    return QRectF(VerticalOriginX() - local.bottom(), FLayout.top() + local.left(),
                  local.height(), local.width());
}

QRectF TTextBlock::BoundingRect() const
{
    if (FLines.isEmpty())
        return QRectF(FLayout.topLeft(), QSizeF(0, 0));
    double left = Unbounded, right = -Unbounded;
    for (const TLine &line : FLines) {
        left = std::min(left, LineX(line));
        right = std::max(right, LineX(line) + line.Width);
    }
    const double top = BlockTop();
    return ToTarget(QRectF(left, top, right - left, FLines.size() * FLineSpacing));
}

void TTextBlock::Draw(QPainter &painter, const QColor &color) const
{
    painter.save();
    painter.setFont(FFont);
    painter.setPen(color);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    if (FFormat.Vertical) {
        painter.translate(VerticalOriginX(), FLayout.top());
        painter.rotate(90);
    } else {
        painter.translate(FLayout.topLeft());
    }
    // Pictures take the shaped glyphs; vector outputs (SVG, PDF) the text itself, so
    // that it stays text there, to be found and selected.
    const QPaintEngine *engine = painter.paintEngine();
    const bool glyphs = engine && engine->type() == QPaintEngine::Raster;
    double y = BlockTop();
    for (const TLine &line : FLines) {
        if (glyphs) {
            const QPointF origin(LineX(line), y + FAscent - line.GlyphsAscent);
            for (const QGlyphRun &run : line.Glyphs)
                painter.drawGlyphRun(origin, run);
        } else {
            painter.drawText(QPointF(LineX(line), y + FAscent), line.Text);
        }
        y += FLineSpacing;
    }
    painter.restore();
}
