/*
 * Renders release-note HTML in a browser that follows no links by itself and fetches no outside
 * resources. Every image request goes through loadResource, which accepts only names without
 * scheme or host. Names matching the im1/im2 pattern become a small coloured square with a tool
 * picture drawn on it. The picture source is one process-wide function, set through
 * SetToolPictures and shared by all views.
 */
#include "updater/TReleaseNotesView.h"

#include <QPainter>
#include <QRegularExpression>
#include <QUrl>

namespace {
// One source for all views; it stays empty until SetToolPictures is called.
TReleaseNotesView::TToolPictures &ToolPictures()
{
    static TReleaseNotesView::TToolPictures source;
    return source;
}
} // namespace

TReleaseNotesView::TReleaseNotesView(QWidget *parent) : QTextBrowser(parent)
{
    // Clicks are only reported through anchorClicked, which the update dialog handles.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void TReleaseNotesView::SetToolPictures(TToolPictures Source)
{
    ToolPictures() = std::move(Source);
}

QImage TReleaseNotesView::ToolPictureImage(const QString &Name)
{
    // Accepts im1 or im2, a slash or backslash, one to six digits and an optional extension
    // without dots or slashes, in any letter case.
    static const QRegularExpression pattern(QStringLiteral("^im([12])[\\\\/](\\d{1,6})(?:\\.([^.\\\\/]*))?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(Name);
    if (!match.hasMatch())
        return {};
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,6}$"));
    const QString extension = match.captured(3);
    // An extension of one to six hex digits is read as 0xRRGGBB and drawn opaque. Example:
    // "im1\12.FF0000" gives red, "im2/3" white and "im1/3.ff" blue.
    const QColor background = hex.match(extension).hasMatch() ? QColor(QRgb(extension.toUInt(nullptr, 16)))
                                                              : QColor(Qt::white);
    QImage image(ToolPictureSize, ToolPictureSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    // Without a source the square is left plain.
    if (ToolPictures()) {
        const QPixmap picture = ToolPictures()(match.captured(1).toInt(), match.captured(2).toInt());
        QPainter painter(&image);
        painter.drawPixmap(1, 1, picture);
    }
    return image;
}

QVariant TReleaseNotesView::loadResource(int type, const QUrl &name)
{
    // Our pictures have bare names; anything with a scheme or a host is not one.
    if (type != QTextDocument::ImageResource || !name.scheme().isEmpty() || !name.host().isEmpty())
        return {};
    // Decoded so that an encoded backslash in the name still matches the pattern.
    const QImage image = ToolPictureImage(name.path(QUrl::FullyDecoded));
    // Anything not ours yields an empty QVariant; the base class is never asked, so no file or
    // network resource loads.
    return image.isNull() ? QVariant() : QVariant(image);
}
