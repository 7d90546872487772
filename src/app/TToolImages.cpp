/*
 * Draws every tool picture with QPainter on a 32-unit square. Render clears a transparent pixmap,
 * turns on antialiasing and scales the painter by size/32. Draw then picks the figure for an Image
 * value from a switch built on small helpers such as outlines, badges, pages, folders and map
 * sheets. Icon renders each picture at 16, 24, 32 and 48 pixels into one QIcon and keeps the
 * result in a static cache keyed by the enum value. Pixmap draws a single size on every call and
 * does not use the cache. The logo has its own painter function but goes through the same Render
 * path.
 */
#include "app/TToolImages.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

// One palette for every picture, so the toolbars read as one family.
const QColor cBlue(0x2f, 0x6d, 0xb5);
const QColor cBlueLight(0x6f, 0xa8, 0xe8);
const QColor cGreen(0x2e, 0x9a, 0x4e);
const QColor cOrange(0xe0, 0x8a, 0x1e);
const QColor cYellow(0xf2, 0xc2, 0x30);
const QColor cRed(0xc8, 0x42, 0x3b);
const QColor cGrey(0x6b, 0x72, 0x80);
const QColor cDark(0x37, 0x47, 0x4f);
const QColor cPaper(0xfb, 0xfb, 0xfd);

// Round caps and joins keep the short strokes of the small pictures from ending square. The width
// is in the 32-unit grid, so 1.6 becomes 1.0 pixel at size 20.
QPen Outline(const QColor &c, double w = 1.6)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Most shapes are an outlined fill: one call sets both.
void Style(QPainter &p, const QPen &pen, const QBrush &brush)
{
    p.setPen(pen);
    p.setBrush(brush);
}

// Filled shapes without an outline.
void Fill(QPainter &p, const QBrush &brush) { Style(p, Qt::NoPen, brush); }

// A closed outline through the points, as the figures of the pictures are drawn.
QPainterPath ClosedPath(std::initializer_list<QPointF> points)
{
    // addPolygon does not join the last point back to the first, so closeSubpath is what makes the
    // stroked outline meet at the starting corner.
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

// Unlike ClosedPath, this draws straight from the points; drawPolygon always closes the outline
// itself.
void DrawPolygon(QPainter &p, std::initializer_list<QPointF> points) { p.drawPolygon(QPolygonF(points)); }

// A round badge in the lower right corner, spanning 18 to 31 on both axes. It carries a white
// plus, as tiNewProject and tiNewMap use, or a cross otherwise; both strokes cross at 24.5, the
// badge's centre.
void Badge(QPainter &p, const QColor &fill, bool plus)
{
    Fill(p, fill);
    p.drawEllipse(QRectF(18, 18, 13, 13));
    p.setPen(Outline(Qt::white, 2.2));
    if (plus) {
        p.drawLine(QPointF(24.5, 21), QPointF(24.5, 28));
        p.drawLine(QPointF(21, 24.5), QPointF(28, 24.5));
    } else {
        p.drawLine(QPointF(21.5, 21.5), QPointF(27.5, 27.5));
        p.drawLine(QPointF(27.5, 21.5), QPointF(21.5, 27.5));
    }
}

// A sheet with its top right corner cut from (20,3) to (26,9). The two lines after the outline
// draw the back edges of the folded corner.
void Page(QPainter &p)
{
    Style(p, Outline(cDark), cPaper);
    p.drawPath(ClosedPath({{7, 3}, {20, 3}, {26, 9}, {26, 29}, {7, 29}}));
    p.drawLine(QPointF(20, 3), QPointF(20, 9));
    p.drawLine(QPointF(20, 9), QPointF(26, 9));
}

// One horizontal stroke from x0 to x1 at each y in the list; an empty list draws nothing.
void Lines(QPainter &p, double x0, double x1, std::initializer_list<double> ys, const QColor &c)
{
    p.setPen(Outline(c, 1.6));
    for (double y : ys)
        p.drawLine(QPointF(x0, y), QPointF(x1, y));
}

// The back with its tab is drawn first and the yellow front flap second, so the flap covers the
// lower part of the back.
void Folder(QPainter &p)
{
    Style(p, Outline(QColor(0xb8, 0x86, 0x0b)), QColor(0xe9, 0xb0, 0x2a));
    p.drawPath(ClosedPath({{3, 8}, {12, 8}, {15, 11}, {28, 11}, {28, 26}, {3, 26}}));
    p.setBrush(cYellow);
    p.drawPath(ClosedPath({{3, 26}, {7, 15}, {31, 15}, {28, 26}}));
}

// A map folded in three. The middle panel is painted again in a second colour over the first
// polygon, and the dashed red route is two lines meeting at (15,13).
void MapSheet(QPainter &p)
{
    Style(p, Outline(cDark), QColor(0xdf, 0xf0, 0xe3));
    DrawPolygon(p, {{3, 7}, {11, 4}, {20, 7}, {29, 4}, {29, 25}, {20, 28}, {11, 25}, {3, 28}});
    p.setBrush(QColor(0xc4, 0xe2, 0xf7));
    DrawPolygon(p, {{11, 4}, {20, 7}, {20, 28}, {11, 25}});
    p.setPen(QPen(cRed, 1.6, Qt::DashLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 20), QPointF(15, 13));
    p.drawLine(QPointF(15, 13), QPointF(25, 17));
}

// The white ring sets the node apart from the lines drawn under it.
void Node(QPainter &p, QPointF c, double r, const QColor &fill)
{
    Style(p, Outline(Qt::white, 1.4), fill);
    p.drawEllipse(c, r, r);
}

// A rounded tile with a vertical gradient and five nodes a to e joined by lines. All lines come
// first, so the nodes drawn afterwards hide the line ends. The hub c is drawn larger.
void DrawLogo(QPainter &p)
{
    QLinearGradient tile(0, 0, 0, 32);
    tile.setColorAt(0, QColor(0x3b, 0x82, 0xd0));
    tile.setColorAt(1, QColor(0x1f, 0x4f, 0x8f));
    Fill(p, tile);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 7, 7);
    const QPointF a(9, 10), b(23, 8), c(16, 17), d(8, 24), e(24, 24);
    p.setPen(Outline(QColor(255, 255, 255, 200), 1.6));
    p.drawLine(a, c);
    p.drawLine(b, c);
    p.drawLine(c, d);
    p.drawLine(c, e);
    p.drawLine(a, b);
    Node(p, a, 3.2, QColor(0x7c, 0xd9, 0x92));
    Node(p, b, 3.2, QColor(0x7c, 0xd9, 0x92));
    Node(p, c, 4.2, QColor(0xff, 0xd5, 0x4f));
    Node(p, d, 3.2, QColor(0x7c, 0xd9, 0x92));
    Node(p, e, 3.2, QColor(0xb0, 0xb7, 0xc0));
}

// Twelve dots on a ring; the bright one is at Frame, the ones behind it fade.
void TransferFrame(QPainter &p, int Frame)
{
    // Frame runs 0 to 11: it is the image number minus tiTransferFirst.
    p.setPen(Qt::NoPen);
    for (int dot = 0; dot < 12; ++dot) {
        // behind counts how many steps a dot trails the bright one, wrapping round. With Frame 2,
        // dot 2 gives 0, dot 1 gives 1 and dot 3 gives 11.
        const int behind = (Frame - dot + 12) % 12;
        QColor colour(0x2e, 0x7d, 0x32);
        // Alpha drops by 18 per step, from 255 for the bright dot down to 255 - 11*18 = 57 for the
        // dot just ahead of it. It never goes below zero.
        colour.setAlpha(255 - behind * 18);
        p.setBrush(colour);
        // Each dot sits 30 degrees from the next. Dot 0 is at the top, (16, 5), and higher dots go
        // clockwise because y grows downwards.
        const double angle = dot * M_PI / 6.0;
        p.drawEllipse(QPointF(16 + 11 * std::sin(angle), 16 - 11 * std::cos(angle)), 2.6, 2.6);
    }
}

void Draw(QPainter &p, TToolImages::Image image)
{
    // The twelve frames, 119 to 130, are caught as a range. Any value in that range picks its
    // frame here, and the switch below is never reached for these values.
    if (image >= TToolImages::tiTransferFirst && image <= TToolImages::tiTransferLast) {
        TransferFrame(p, image - TToolImages::tiTransferFirst);
        return;
    }
    switch (image) {
    case TToolImages::tiNewProject:
        Page(p);
        Lines(p, 10, 20, {13, 17, 21}, cGrey);
        Badge(p, cGreen, true);
        break;
    case TToolImages::tiOpen:
        Folder(p);
        break;
    case TToolImages::tiSave: {
        Style(p, Outline(QColor(0x1d, 0x4a, 0x80)), cBlue);
        p.drawPath(ClosedPath({{4, 4}, {24, 4}, {28, 8}, {28, 28}, {4, 28}}));
        Fill(p, cPaper);
        p.drawRect(QRectF(9, 4.8, 13, 8));
        p.setBrush(cBlueLight);
        p.drawRect(QRectF(17, 6, 3, 5.5));
        p.setBrush(cPaper);
        p.drawRoundedRect(QRectF(8, 17, 16, 10), 1.5, 1.5);
        Lines(p, 10.5, 21.5, {20.5, 24}, cGrey);
        break;
    }
    case TToolImages::tiNewMap:
        MapSheet(p);
        Badge(p, cGreen, true);
        break;
    case TToolImages::tiMap:
        MapSheet(p);
        break;
    case TToolImages::tiEditMode: {
        // The pencil is drawn upright around the origin and then turned 45 degrees about the
        // picture's centre. The transform stays on the painter, which Render creates afresh for
        // each pixmap.
        p.translate(16, 16);
        p.rotate(45);
        Style(p, Outline(QColor(0x9a, 0x5b, 0x0c)), cOrange);
        p.drawRect(QRectF(-4, -14, 8, 20));
        p.setBrush(QColor(0xf3, 0xa6, 0xa6));
        p.drawRect(QRectF(-4, -17, 8, 3));
        p.setBrush(QColor(0xf1, 0xd9, 0xb5));
        DrawPolygon(p, {{-4, 6}, {4, 6}, {0, 14}});
        Fill(p, cDark);
        DrawPolygon(p, {{-1.6, 10.8}, {1.6, 10.8}, {0, 14}});
        break;
    }
    case TToolImages::tiMapList:
        p.setPen(Outline(QColor(0x1d, 0x4a, 0x80), 1.2));
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col) {
                // Squares on the diagonal, where row equals column, are dark; the others are
                // light.
                p.setBrush(row == col ? cBlue : cBlueLight);
                p.drawRoundedRect(QRectF(4 + col * 13, 4 + row * 13, 11, 11), 2.5, 2.5);
            }
        break;
    case TToolImages::tiDatabase:
    case TToolImages::tiServer: {
        const QColor body = image == TToolImages::tiDatabase ? cBlue : cGreen;
        p.setPen(Outline(body.darker(140)));
        // The rings are drawn bottom first (i = 2, top at 20). Each higher ring's curved bottom
        // therefore lies over the top edge of the ring below it, and the top ring is lighter.
        for (int i = 2; i >= 0; --i) {
            const double top = 6 + i * 7;
            p.setBrush(i == 0 ? body.lighter(130) : body);
            QPainterPath seg;
            seg.moveTo(6, top);
            seg.lineTo(6, top + 7);
            // arcTo starting at 180 degrees with a 180-degree sweep traces the lower half of the
            // ellipse from left to right, giving each ring a rounded bottom. lineTo then goes back
            // up the right side.
            seg.arcTo(QRectF(6, top + 4, 20, 6), 180, 180);
            seg.lineTo(26, top);
            p.drawPath(seg);
        }
        // The lid ellipse (y 3 to 9) goes on last, over the top of the uppermost ring, whose top
        // is at 6.
        p.setBrush(body.lighter(150));
        p.drawEllipse(QRectF(6, 3, 20, 6));
        break;
    }
    case TToolImages::tiSwitch:
        Style(p, Outline(QColor(0x22, 0x2b, 0x30)), cDark);
        p.drawRoundedRect(QRectF(2, 9, 28, 14), 2.5, 2.5);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 5; ++i) {
            // Five lights in a row, with the fourth (i = 3) in orange; each has a small grey port
            // drawn under it.
            p.setBrush(i == 3 ? cOrange : QColor(0x5c, 0xd6, 0x7a));
            p.drawRect(QRectF(5 + i * 5, 13, 3.2, 3.2));
            p.setBrush(QColor(0x90, 0xa4, 0xae));
            p.drawRect(QRectF(5 + i * 5, 18, 3.2, 2));
        }
        break;
    case TToolImages::tiFind:
        // The handle is drawn before the lens, so the filled lens covers its inner end.
        p.setPen(Outline(cDark, 3.2));
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
        Style(p, Outline(cDark, 2.2), QColor(0xd6, 0xea, 0xfb));
        p.drawEllipse(QPointF(13, 13), 9, 9);
        p.setPen(Outline(Qt::white, 1.6));
        // drawArc takes angles in sixteenths of a degree. This draws a 70-degree highlight
        // starting at 100 degrees, in the upper left of the lens.
        p.drawArc(QRectF(8, 8, 10, 10), 100 * 16, 70 * 16);
        break;
    case TToolImages::tiHome: {
        Style(p, Outline(QColor(0x1d, 0x4a, 0x80)), cPaper);
        p.drawRect(QRectF(7, 15, 18, 13));
        p.setBrush(cRed);
        DrawPolygon(p, {{3, 16}, {16, 4}, {29, 16}});
        p.setBrush(cBlue);
        p.drawRect(QRectF(13.5, 19, 5, 9));
        break;
    }
    case TToolImages::tiInfo:
        Fill(p, cBlue);
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
        p.drawRoundedRect(QRectF(14, 13.5, 4, 11.5), 1.5, 1.5);
        break;
    case TToolImages::tiExit:
        Style(p, Outline(cDark), QColor(0xcf, 0xd8, 0xdc));
        p.drawRect(QRectF(5, 3, 14, 26));
        p.setPen(Outline(cRed, 2.6));
        p.drawLine(QPointF(13, 16), QPointF(28, 16));
        p.drawLine(QPointF(23, 11), QPointF(28, 16));
        p.drawLine(QPointF(23, 21), QPointF(28, 16));
        break;
    case TToolImages::tiScanner:
        Style(p, Outline(cGreen, 2), Qt::NoBrush);
        // Rings of radius 5, 9 and 13 around the centre.
        for (int r = 5; r <= 13; r += 4)
            p.drawEllipse(QPointF(16, 16), r, r);
        p.setPen(Outline(cGreen.darker(130), 2.4));
        p.drawLine(QPointF(16, 16), QPointF(26, 8));
        Fill(p, cOrange);
        p.drawEllipse(QPointF(21, 21), 2.4, 2.4);
        break;
    case TToolImages::tiUpdate: {
        Style(p, Outline(cGreen, 3), Qt::NoBrush);
        // The two 150-degree arcs leave gaps from 0 to 30 and from 180 to 210 degrees, next to
        // where the two arrowheads are drawn.
        p.drawArc(QRectF(5, 5, 22, 22), 30 * 16, 150 * 16);
        p.drawArc(QRectF(5, 5, 22, 22), 210 * 16, 150 * 16);
        Fill(p, cGreen);
        DrawPolygon(p, {{21, 3}, {29, 10}, {20, 12}});
        DrawPolygon(p, {{11, 29}, {3, 22}, {12, 20}});
        break;
    }
    case TToolImages::tiWeb:
        Style(p, Outline(cBlue, 1.8), QColor(0xe3, 0xf0, 0xfb));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(10, 3, 12, 26));
        p.drawLine(QPointF(3, 16), QPointF(29, 16));
        p.drawLine(QPointF(5.5, 9.5), QPointF(26.5, 9.5));
        p.drawLine(QPointF(5.5, 22.5), QPointF(26.5, 22.5));
        break;
    case TToolImages::tiForum: {
        Style(p, Outline(QColor(0x1d, 0x4a, 0x80)), cBlueLight);
        p.drawRoundedRect(QRectF(2, 4, 20, 13), 4, 4);
        p.setBrush(cPaper);
        p.drawRoundedRect(QRectF(11, 13, 19, 12), 4, 4);
        p.setPen(Qt::NoPen);
        // The tail of the front bubble is filled without an outline, so it joins the bubble
        // without a seam.
        DrawPolygon(p, {{24, 24.5}, {27, 29}, {20, 24.5}});
        Lines(p, 15, 26, {17.5, 21}, cGrey);
        break;
    }
    case TToolImages::tiCommands:
        Style(p, Outline(QColor(0x22, 0x2b, 0x30)), cDark);
        p.drawRoundedRect(QRectF(2, 5, 28, 22), 3, 3);
        p.setPen(Outline(QColor(0x7c, 0xd9, 0x92), 2.2));
        p.drawLine(QPointF(7, 11), QPointF(12, 16));
        p.drawLine(QPointF(12, 16), QPointF(7, 21));
        p.drawLine(QPointF(15, 21), QPointF(23, 21));
        break;
    case TToolImages::tiMenu:
        Style(p, Outline(cDark), cPaper);
        p.drawRect(QRectF(4, 4, 24, 24));
        Fill(p, cBlue);
        p.drawRect(QRectF(4.8, 4.8, 22.4, 5));
        Lines(p, 8, 24, {15, 19.5, 24}, cGrey);
        break;
    case TToolImages::tiToolbars:
        Style(p, Outline(cDark), cPaper);
        p.drawRect(QRectF(3, 6, 26, 20));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            p.setBrush(i == 1 ? cOrange : cBlue);
            p.drawRoundedRect(QRectF(6 + i * 7.5, 9, 5.5, 5.5), 1, 1);
        }
        Lines(p, 6, 26, {19, 22.5}, cGrey);
        break;
    case TToolImages::tiThreads:
        Style(p, Outline(cDark), QColor(0x26, 0x32, 0x38));
        p.drawRoundedRect(QRectF(2, 4, 28, 20), 2, 2);
        p.drawLine(QPointF(11, 28), QPointF(21, 28));
        p.drawLine(QPointF(16, 24), QPointF(16, 28));
        p.setPen(Outline(QColor(0x5c, 0xd6, 0x7a), 1.8));
        p.drawPolyline(QPolygonF({QPointF(5, 18), QPointF(10, 14), QPointF(14, 17), QPointF(19, 9),
                                   QPointF(23, 13), QPointF(27, 8)}));
        break;
    case TToolImages::tiExport:
    case TToolImages::tiImport: {
        Page(p);
        p.setPen(Outline(cGreen, 2.6));
        const bool out = image == TToolImages::tiExport;
        // One arrow serves both pictures. Export runs from x 12 to 29 with the head at the right;
        // import runs from 30 to 13 with the head at the left. The head lines go 5 units back from
        // the tip, to y 14 and y 24.
        const QPointF from(out ? 12 : 30, 19), to(out ? 29 : 13, 19);
        p.drawLine(from, to);
        p.drawLine(to, QPointF(to.x() + (out ? -5 : 5), 14));
        p.drawLine(to, QPointF(to.x() + (out ? -5 : 5), 24));
        break;
    }
    case TToolImages::tiProperties:
        p.setPen(Outline(cDark, 1.8));
        for (int i = 0; i < 3; ++i) {
            const double y = 8 + i * 8;
            p.drawLine(QPointF(4, y), QPointF(28, y));
        }
        // Slider knobs, one on each line at y 8, 16 and 24, each at a different x.
        Style(p, Outline(QColor(0x1d, 0x4a, 0x80), 1.4), cBlueLight);
        p.drawEllipse(QPointF(20, 8), 3.4, 3.4);
        p.drawEllipse(QPointF(10, 16), 3.4, 3.4);
        p.drawEllipse(QPointF(23, 24), 3.4, 3.4);
        break;
    case TToolImages::tiCloseAll:
        p.setPen(Outline(cGrey, 2.6));
        p.drawLine(QPointF(9, 9), QPointF(23, 23));
        p.drawLine(QPointF(23, 9), QPointF(9, 23));
        break;
    case TToolImages::tiOnline:
    case TToolImages::tiOffline:
    case TToolImages::tiNetError: {
        // Only the status dot differs between the three: green, grey or red on the same monitor
        // shape.
        const QColor state = image == TToolImages::tiOnline    ? cGreen
                             : image == TToolImages::tiOffline ? cGrey
                                                               : cRed;
        Style(p, Outline(cDark), QColor(0xcf, 0xd8, 0xdc));
        p.drawRoundedRect(QRectF(4, 4, 24, 16), 2, 2);
        p.drawLine(QPointF(16, 20), QPointF(16, 26));
        p.drawLine(QPointF(8, 27), QPointF(24, 27));
        Style(p, Outline(Qt::white, 1.4), state);
        p.drawEllipse(QPointF(16, 12), 4.5, 4.5);
        break;
    }
    // Nothing is drawn for tiNone. The two transfer values are handled before the switch.
    case TToolImages::tiNone:
    case TToolImages::tiTransferFirst:
    case TToolImages::tiTransferLast:
        break;
    }
}

using TPaint = std::function<void(QPainter &)>;

// The pixmap is cleared to transparent, so areas no figure covers stay see-through. Scaling by
// size/32 maps the drawing grid onto any size, for example 0.75 for 24 pixels.
QPixmap Render(int size, const TPaint &paint)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    paint(p);
    return pixmap;
}

QIcon RenderIcon(std::initializer_list<int> sizes, const TPaint &paint)
{
    QIcon icon;
    // Each size is drawn on its own, so QIcon can pick the closest pixmap instead of scaling a
    // single one.
    for (int size : sizes)
        icon.addPixmap(Render(size, paint));
    return icon;
}

} // namespace

QPixmap TToolImages::Pixmap(Image image, int size)
{
    // Drawn anew on every call; only Icon caches.
    return Render(size, [image](QPainter &p) { Draw(p, image); });
}

QIcon TToolImages::Icon(Image image)
{
    // The cache is keyed by the enum's number, lives for the whole run and is never cleared. Each
    // picture is therefore rendered once, however often it is asked for.
    static QHash<int, QIcon> cache;
    auto it = cache.find(image);
    if (it != cache.end())
        return *it;
    // tiNone yields an empty icon, which is cached like any other.
    const QIcon icon =
        image == tiNone ? QIcon() : RenderIcon({16, 24, 32, 48}, [image](QPainter &p) { Draw(p, image); });
    cache.insert(image, icon);
    return icon;
}

QPixmap TToolImages::Logo(int size)
{
    return Render(size, [](QPainter &p) { DrawLogo(p); });
}

QIcon TToolImages::LogoIcon()
{
    // The logo adds 64, 128 and 256 to the sizes used for tool icons.
    return RenderIcon({16, 24, 32, 48, 64, 128, 256}, DrawLogo);
}
