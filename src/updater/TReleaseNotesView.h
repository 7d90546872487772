#pragma once
#include <QTextBrowser>

#include <functional>

// The notes viewer of the update dialog. Images named "im1\N.RRGGBB" or "im2\N.RRGGBB"
// are made here: a square of the tool-picture size filled with the colour (white when
// the extension is not a hex colour) with tool picture N of list 1 or 2 drawn at (1, 1).
// Nothing else is ever loaded, from the network or from files.
class TReleaseNotesView : public QTextBrowser
{
    Q_OBJECT
public:
    using TToolPictures = std::function<QPixmap(int List, int Index)>;
    static constexpr int ToolPictureSize = 16;

    explicit TReleaseNotesView(QWidget *parent = nullptr);
    static void SetToolPictures(TToolPictures Source);
    // The picture for an image name, or a null image when the name is not one of ours.
    static QImage ToolPictureImage(const QString &Name);

    QVariant loadResource(int type, const QUrl &name) override;
};
