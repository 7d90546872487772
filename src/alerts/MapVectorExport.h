#pragma once
#include <QString>

class TGObjectList;
class TGPictureList;
struct TMapProperties;

// A map as a vector drawing: SVG (QSvgGenerator) or PDF (QPdfWriter), chosen by the
// file's extension. The same area as the picture export (the objects and a 10-pixel
// margin), one unit per pixel, texts kept as text so they stay searchable and
// selectable. The map is drawn as a viewer sees it (no grid, selection on top).
namespace MapVectorExport {

// True when the file's extension names a vector format ("svg", "pdf", any case).
bool IsVectorFile(const QString &FileName);

// Writes the drawing whole to a temporary file and renames it into place, so a
// failure leaves nothing behind. Returns an empty text or the reason it failed.
QString Write(const QString &FileName, TGObjectList &Objects, const TMapProperties &Props,
              TGPictureList &Pictures);

} // namespace MapVectorExport
