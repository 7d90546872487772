#include "app/TToolImages.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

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

QPen Outline(const QColor &c, double w = 1.6)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Badge(QPainter &p, const QColor &fill, bool plus)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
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

void Page(QPainter &p)
{
    QPainterPath page;
    page.moveTo(7, 3);
    page.lineTo(20, 3);
    page.lineTo(26, 9);
    page.lineTo(26, 29);
    page.lineTo(7, 29);
    page.closeSubpath();
    p.setPen(Outline(cDark));
    p.setBrush(cPaper);
    p.drawPath(page);
    p.drawLine(QPointF(20, 3), QPointF(20, 9));
    p.drawLine(QPointF(20, 9), QPointF(26, 9));
}

void Lines(QPainter &p, double x0, double x1, std::initializer_list<double> ys, const QColor &c)
{
    p.setPen(Outline(c, 1.6));
    for (double y : ys)
        p.drawLine(QPointF(x0, y), QPointF(x1, y));
}

void Folder(QPainter &p)
{
    p.setPen(Outline(QColor(0xb8, 0x86, 0x0b)));
    p.setBrush(QColor(0xe9, 0xb0, 0x2a));
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(15, 11);
    back.lineTo(28, 11);
    back.lineTo(28, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(cYellow);
    QPainterPath front;
    front.moveTo(3, 26);
    front.lineTo(7, 15);
    front.lineTo(31, 15);
    front.lineTo(28, 26);
    front.closeSubpath();
    p.drawPath(front);
}

void MapSheet(QPainter &p)
{
    QPolygonF fold;
    fold << QPointF(3, 7) << QPointF(11, 4) << QPointF(20, 7) << QPointF(29, 4)
         << QPointF(29, 25) << QPointF(20, 28) << QPointF(11, 25) << QPointF(3, 28);
    p.setPen(Outline(cDark));
    p.setBrush(QColor(0xdf, 0xf0, 0xe3));
    p.drawPolygon(fold);
    p.setBrush(QColor(0xc4, 0xe2, 0xf7));
    QPolygonF middle;
    middle << QPointF(11, 4) << QPointF(20, 7) << QPointF(20, 28) << QPointF(11, 25);
    p.drawPolygon(middle);
    p.setPen(QPen(cRed, 1.6, Qt::DashLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 20), QPointF(15, 13));
    p.drawLine(QPointF(15, 13), QPointF(25, 17));
}

void Node(QPainter &p, QPointF c, double r, const QColor &fill)
{
    p.setPen(Outline(Qt::white, 1.4));
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
}

void DrawLogo(QPainter &p)
{
    QLinearGradient tile(0, 0, 0, 32);
    tile.setColorAt(0, QColor(0x3b, 0x82, 0xd0));
    tile.setColorAt(1, QColor(0x1f, 0x4f, 0x8f));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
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

void Draw(QPainter &p, TToolImages::Image image)
{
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
        p.setPen(Outline(QColor(0x1d, 0x4a, 0x80)));
        p.setBrush(cBlue);
        QPainterPath disk;
        disk.moveTo(4, 4);
        disk.lineTo(24, 4);
        disk.lineTo(28, 8);
        disk.lineTo(28, 28);
        disk.lineTo(4, 28);
        disk.closeSubpath();
        p.drawPath(disk);
        p.setPen(Qt::NoPen);
        p.setBrush(cPaper);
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
        p.translate(16, 16);
        p.rotate(45);
        p.setPen(Outline(QColor(0x9a, 0x5b, 0x0c)));
        p.setBrush(cOrange);
        p.drawRect(QRectF(-4, -14, 8, 20));
        p.setBrush(QColor(0xf3, 0xa6, 0xa6));
        p.drawRect(QRectF(-4, -17, 8, 3));
        p.setBrush(QColor(0xf1, 0xd9, 0xb5));
        QPolygonF tip;
        tip << QPointF(-4, 6) << QPointF(4, 6) << QPointF(0, 14);
        p.drawPolygon(tip);
        p.setBrush(cDark);
        p.setPen(Qt::NoPen);
        QPolygonF lead;
        lead << QPointF(-1.6, 10.8) << QPointF(1.6, 10.8) << QPointF(0, 14);
        p.drawPolygon(lead);
        break;
    }
    case TToolImages::tiMapList:
        p.setPen(Outline(QColor(0x1d, 0x4a, 0x80), 1.2));
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col) {
                p.setBrush(row == col ? cBlue : cBlueLight);
                p.drawRoundedRect(QRectF(4 + col * 13, 4 + row * 13, 11, 11), 2.5, 2.5);
            }
        break;
    case TToolImages::tiDatabase:
    case TToolImages::tiServer: {
        const QColor body = image == TToolImages::tiDatabase ? cBlue : cGreen;
        p.setPen(Outline(body.darker(140)));
        for (int i = 2; i >= 0; --i) {
            const double top = 6 + i * 7;
            p.setBrush(i == 0 ? body.lighter(130) : body);
            QPainterPath seg;
            seg.moveTo(6, top);
            seg.lineTo(6, top + 7);
            seg.arcTo(QRectF(6, top + 4, 20, 6), 180, 180);
            seg.lineTo(26, top);
            p.drawPath(seg);
        }
        p.setBrush(body.lighter(150));
        p.drawEllipse(QRectF(6, 3, 20, 6));
        break;
    }
    case TToolImages::tiSwitch:
        p.setPen(Outline(QColor(0x22, 0x2b, 0x30)));
        p.setBrush(cDark);
        p.drawRoundedRect(QRectF(2, 9, 28, 14), 2.5, 2.5);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 5; ++i) {
            p.setBrush(i == 3 ? cOrange : QColor(0x5c, 0xd6, 0x7a));
            p.drawRect(QRectF(5 + i * 5, 13, 3.2, 3.2));
            p.setBrush(QColor(0x90, 0xa4, 0xae));
            p.drawRect(QRectF(5 + i * 5, 18, 3.2, 2));
        }
        break;
    case TToolImages::tiFind:
        p.setPen(Outline(cDark, 3.2));
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
        p.setPen(Outline(cDark, 2.2));
        p.setBrush(QColor(0xd6, 0xea, 0xfb));
        p.drawEllipse(QPointF(13, 13), 9, 9);
        p.setPen(Outline(Qt::white, 1.6));
        p.drawArc(QRectF(8, 8, 10, 10), 100 * 16, 70 * 16);
        break;
    case TToolImages::tiHome: {
        p.setPen(Outline(QColor(0x1d, 0x4a, 0x80)));
        p.setBrush(cPaper);
        p.drawRect(QRectF(7, 15, 18, 13));
        p.setBrush(cRed);
        QPolygonF roof;
        roof << QPointF(3, 16) << QPointF(16, 4) << QPointF(29, 16);
        p.drawPolygon(roof);
        p.setBrush(cBlue);
        p.drawRect(QRectF(13.5, 19, 5, 9));
        break;
    }
    case TToolImages::tiInfo:
        p.setPen(Qt::NoPen);
        p.setBrush(cBlue);
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
        p.drawRoundedRect(QRectF(14, 13.5, 4, 11.5), 1.5, 1.5);
        break;
    case TToolImages::tiExit:
        p.setPen(Outline(cDark));
        p.setBrush(QColor(0xcf, 0xd8, 0xdc));
        p.drawRect(QRectF(5, 3, 14, 26));
        p.setPen(Outline(cRed, 2.6));
        p.drawLine(QPointF(13, 16), QPointF(28, 16));
        p.drawLine(QPointF(23, 11), QPointF(28, 16));
        p.drawLine(QPointF(23, 21), QPointF(28, 16));
        break;
    case TToolImages::tiScanner:
        p.setPen(Outline(cGreen, 2));
        p.setBrush(Qt::NoBrush);
        for (int r = 5; r <= 13; r += 4)
            p.drawEllipse(QPointF(16, 16), r, r);
        p.setPen(Outline(cGreen.darker(130), 2.4));
        p.drawLine(QPointF(16, 16), QPointF(26, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(cOrange);
        p.drawEllipse(QPointF(21, 21), 2.4, 2.4);
        break;
    case TToolImages::tiUpdate: {
        p.setPen(Outline(cGreen, 3));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(5, 5, 22, 22), 30 * 16, 150 * 16);
        p.drawArc(QRectF(5, 5, 22, 22), 210 * 16, 150 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(cGreen);
        QPolygonF head1, head2;
        head1 << QPointF(21, 3) << QPointF(29, 10) << QPointF(20, 12);
        head2 << QPointF(11, 29) << QPointF(3, 22) << QPointF(12, 20);
        p.drawPolygon(head1);
        p.drawPolygon(head2);
        break;
    }
    case TToolImages::tiWeb:
        p.setPen(Outline(cBlue, 1.8));
        p.setBrush(QColor(0xe3, 0xf0, 0xfb));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(10, 3, 12, 26));
        p.drawLine(QPointF(3, 16), QPointF(29, 16));
        p.drawLine(QPointF(5.5, 9.5), QPointF(26.5, 9.5));
        p.drawLine(QPointF(5.5, 22.5), QPointF(26.5, 22.5));
        break;
    case TToolImages::tiForum: {
        p.setPen(Outline(QColor(0x1d, 0x4a, 0x80)));
        p.setBrush(cBlueLight);
        p.drawRoundedRect(QRectF(2, 4, 20, 13), 4, 4);
        p.setBrush(cPaper);
        p.drawRoundedRect(QRectF(11, 13, 19, 12), 4, 4);
        QPolygonF tail;
        tail << QPointF(24, 24.5) << QPointF(27, 29) << QPointF(20, 24.5);
        p.setPen(Qt::NoPen);
        p.drawPolygon(tail);
        Lines(p, 15, 26, {17.5, 21}, cGrey);
        break;
    }
    case TToolImages::tiCommands:
        p.setPen(Outline(QColor(0x22, 0x2b, 0x30)));
        p.setBrush(cDark);
        p.drawRoundedRect(QRectF(2, 5, 28, 22), 3, 3);
        p.setPen(Outline(QColor(0x7c, 0xd9, 0x92), 2.2));
        p.drawLine(QPointF(7, 11), QPointF(12, 16));
        p.drawLine(QPointF(12, 16), QPointF(7, 21));
        p.drawLine(QPointF(15, 21), QPointF(23, 21));
        break;
    case TToolImages::tiMenu:
        p.setPen(Outline(cDark));
        p.setBrush(cPaper);
        p.drawRect(QRectF(4, 4, 24, 24));
        p.setPen(Qt::NoPen);
        p.setBrush(cBlue);
        p.drawRect(QRectF(4.8, 4.8, 22.4, 5));
        Lines(p, 8, 24, {15, 19.5, 24}, cGrey);
        break;
    case TToolImages::tiToolbars:
        p.setPen(Outline(cDark));
        p.setBrush(cPaper);
        p.drawRect(QRectF(3, 6, 26, 20));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            p.setBrush(i == 1 ? cOrange : cBlue);
            p.drawRoundedRect(QRectF(6 + i * 7.5, 9, 5.5, 5.5), 1, 1);
        }
        Lines(p, 6, 26, {19, 22.5}, cGrey);
        break;
    case TToolImages::tiThreads:
        p.setPen(Outline(cDark));
        p.setBrush(QColor(0x26, 0x32, 0x38));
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
        p.setPen(Outline(QColor(0x1d, 0x4a, 0x80), 1.4));
        p.setBrush(cBlueLight);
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
        const QColor state = image == TToolImages::tiOnline    ? cGreen
                             : image == TToolImages::tiOffline ? cGrey
                                                               : cRed;
        p.setPen(Outline(cDark));
        p.setBrush(QColor(0xcf, 0xd8, 0xdc));
        p.drawRoundedRect(QRectF(4, 4, 24, 16), 2, 2);
        p.drawLine(QPointF(16, 20), QPointF(16, 26));
        p.drawLine(QPointF(8, 27), QPointF(24, 27));
        p.setPen(Outline(Qt::white, 1.4));
        p.setBrush(state);
        p.drawEllipse(QPointF(16, 12), 4.5, 4.5);
        break;
    }
    case TToolImages::tiNone:
        break;
    }
}

QPixmap Render(int size, const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    paint(p);
    return pixmap;
}

} // namespace

QPixmap TToolImages::Pixmap(Image image, int size)
{
    return Render(size, [image](QPainter &p) { Draw(p, image); });
}

QIcon TToolImages::Icon(Image image)
{
    static QHash<int, QIcon> cache;
    auto it = cache.find(image);
    if (it != cache.end())
        return *it;
    QIcon icon;
    if (image != tiNone)
        for (int size : {16, 24, 32, 48})
            icon.addPixmap(Pixmap(image, size));
    cache.insert(image, icon);
    return icon;
}

QPixmap TToolImages::Logo(int size)
{
    return Render(size, [](QPainter &p) { DrawLogo(p); });
}

QIcon TToolImages::LogoIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(Logo(size));
    return icon;
}
