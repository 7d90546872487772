#include "alerts/MapVectorExport.h"

#include "editor/TMapProperties.h"
#include "editor/TMapRenderer.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <memory>

namespace MapVectorExport {

namespace {

QString Suffix(const QString &FileName)
{
    return QFileInfo(FileName).suffix().toLower();
}

// The part of the map the picture export shows: the objects and a 10-pixel margin,
// kept inside the map's own area.
QRect ExportArea(TGObjectList &Objects)
{
    const TRect objects = TMapRenderer::ObjectsRect(Objects);
    if (objects.Right < objects.Left)
        return QRect();
    const QRect item(QPoint(0, 0), TMapRenderer::ItemSizeForBounds(objects));
    return objects.Inflate(10, 10).ToQRect().intersected(item);
}

void PaintMap(QPainter &p, const QRect &area, TGObjectList &Objects, const TMapProperties &Props,
              TGPictureList &Pictures)
{
    p.translate(-area.topLeft());
    const int bg = Props.FBackgroundGUID.isEmpty() ? -1 : Pictures.GUIDToIdx(Props.FBackgroundGUID);
    if (bg < 0)
        p.fillRect(area, AlphaColor(Props.FColor));
    else // a tiled picture stays a picture
        p.drawImage(area.topLeft(),
                    TMapRenderer::RenderBackground(QSize(area.right() + 1, area.bottom() + 1), Props.FColor,
                                                   Props.FBgAlpha, bg, Pictures),
                    area);
    TMapRenderer::PaintObjects(p, Objects, Props.FPushSelectedOnTop);
}

bool PaintSvg(QIODevice &out, const QRect &area, TGObjectList &Objects, const TMapProperties &Props,
              TGPictureList &Pictures)
{
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    svg.setSize(area.size());
    svg.setViewBox(QRect(QPoint(0, 0), area.size()));
    svg.setResolution(96);
    svg.setTitle(QStringLiteral("Korvane"));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    PaintMap(p, area, Objects, Props, Pictures);
    return p.end();
}

bool PaintPdf(QIODevice &out, const QRect &area, TGObjectList &Objects, const TMapProperties &Props,
              TGPictureList &Pictures)
{
    QPdfWriter pdf(&out);
    // One point per map pixel: the page is the map's own size.
    pdf.setResolution(72);
    pdf.setPageLayout(QPageLayout(QPageSize(area.size(), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                  QPageLayout::Portrait, QMarginsF()));
    pdf.setCreator(QStringLiteral("Korvane"));
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    PaintMap(p, area, Objects, Props, Pictures);
    return p.end();
}

} // namespace

bool IsVectorFile(const QString &FileName)
{
    const QString s = Suffix(FileName);
    return s == QLatin1String("svg") || s == QLatin1String("pdf");
}

QString Write(const QString &FileName, TGObjectList &Objects, const TMapProperties &PropsIn,
              TGPictureList &Pictures)
{
    if (!IsVectorFile(FileName))
        return QStringLiteral("unknown vector type \"%1\"").arg(Suffix(FileName));
    const QRect area = ExportArea(Objects);
    if (area.isEmpty())
        return QStringLiteral("the map has no objects");
    TMapProperties props = PropsIn;
    props.FReadOnly = true;
    props.FShowGrid = false;
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const bool painted = Suffix(FileName) == QLatin1String("svg") ? PaintSvg(file, area, Objects, props, Pictures)
                                                                  : PaintPdf(file, area, Objects, props, Pictures);
    if (!painted) {
        file.cancelWriting();
        return QStringLiteral("cannot draw the map");
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace MapVectorExport
