#pragma once
#include "gobjects/TColor.h"
#include "gobjects/TRect.h"

#include <QImage>
#include <QSize>

class QPainter;
class QRegion;
class TGObjectList;
class TGPictureList;
struct TMapProperties;

// Draws a map's objects without any window: the editor draws its off-screen bitmap
// with it and korvanectl renders map files with it, so both give the same picture.
namespace TMapRenderer {

// The map background: the colour alone, or the picture tiled and washed over with
// the colour at BgAlpha (0 leaves the picture as it is, 255 hides it).
QImage RenderBackground(QSize Size, TColor Color, quint8 BgAlpha, int BackgroundIdx, TGPictureList &Pictures);

// Every object in list order, or the unselected ones first and the selected ones on
// top when SelectedOnTop.
void PaintObjects(QPainter &Canvas, TGObjectList &Objects, bool SelectedOnTop);

// Black dots every GridSize pixels inside Area.
void DrawGrid(QPainter &Canvas, const TRect &Area, int GridSize);

// The union of the objects' bounds; Right < Left when there are none.
TRect ObjectsRect(TGObjectList &Objects);

// The union of two object bounds; an empty union (Right < Left) takes B whole.
TRect UniteBounds(const TRect &A, const TRect &B);

// The size of the map bitmap for a map that has no window around it: the objects
// and the export margin, at least 50 × 50.
QSize ItemSizeFor(TGObjectList &Objects);
// The same for objects whose bounds' union is ObjectsRect.
QSize ItemSizeForBounds(const TRect &ObjectsRect);

// The objects' bounding box widened by 10 pixels, clipped to Item.
QImage ObjectsNormPicture(const QImage &Item, const TRect &ObjectsRect);

// Everything drawn at zoom 1 into an image of ItemSize (ItemSizeFor when empty).
QImage RenderItem(TGObjectList &Objects, const TMapProperties &Props, int BackgroundIdx, TGPictureList &Pictures,
                  QSize ItemSize = QSize());

// The map picture as the editor exports it.
QImage RenderMapPicture(TGObjectList &Objects, const TMapProperties &Props, TGPictureList &Pictures);

// The 266 × 162 preview of a drawn map.
QImage RenderThumbnail(const QImage &Item, TRect ObjectsRect);

} // namespace TMapRenderer
