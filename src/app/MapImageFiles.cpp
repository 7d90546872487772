/*
 * Builds file names for map picture export. The filter string separates its entries with "|", and
 * its five types are numbered 1 to 5 in order; DefaultExt maps that 1-based index to an extension.
 * WithExt swaps or appends the extension, and Numbered builds on it to give each of several
 * exported maps its own name.
 */
#include "app/MapImageFiles.h"

#include <QFileInfo>

namespace MapImageFiles {

QString Filter()
{
    return QStringLiteral("Растровое изображение (*.bmp)|*.bmp|JPEG (*.jpg; *.jpeg)|*.jpg|GIF (*.gif)|*.gif|"
                          "TIFF (*.tiff; *.tif)|*.tiff|PNG (*.png)|*.png");
}

QString DefaultExt(int filterIndex)
{
    // Index 1, and any index outside 2 to 5, including 0, gives ".bmp".
    switch (filterIndex) {
    case 2:
        return QStringLiteral(".jpg");
    case 3:
        return QStringLiteral(".gif");
    case 4:
        return QStringLiteral(".tiff");
    case 5:
        return QStringLiteral(".png");
    default:
        return QStringLiteral(".bmp");
    }
}

QString WithExt(const QString &fileName, const QString &ext)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    // QFileInfo treats a name such as ".hidden" as having the suffix "hidden". That name is taken
    // as having no extension, so it becomes ".hidden.png" rather than ".png".
    if (suffix.isEmpty() || info.fileName() == QLatin1Char('.') + suffix)
        return fileName + ext;
    // Only the last suffix is replaced: "a.tar.gz" with ".png" gives "a.tar.png".
    return fileName.left(fileName.size() - suffix.size() - 1) + ext;
}

QString Numbered(const QString &fileName, int position, const QString &ext)
{
    // The number becomes part of the extension passed to WithExt, so the old extension is still
    // replaced: "plan.jpg", 3, ".png" gives "plan.3.png".
    return WithExt(fileName, QLatin1Char('.') + QString::number(position) + ext);
}

} // namespace MapImageFiles
