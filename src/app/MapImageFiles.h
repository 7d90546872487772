#pragma once
#include <QString>

// Names of map picture files: the image dialog's filter, the extension each of its
// types stands for, and the names that export gives to several maps.
namespace MapImageFiles {

QString Filter();
// ".bmp" for type 1 and any unknown type; ".jpg", ".gif", ".tiff", ".png" for 2 to 5.
QString DefaultExt(int filterIndex);
// The file name with its extension replaced by Ext (appended when it has none).
QString WithExt(const QString &fileName, const QString &ext);
// plan.png, 2, ".png" → plan.2.png
QString Numbered(const QString &fileName, int position, const QString &ext);

} // namespace MapImageFiles
