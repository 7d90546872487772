#pragma once
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class QTimer;
class QTextDocument;
class TAbstractGObject;
class THostLinkView;

// The host hint window: a borderless, topmost window that never takes the focus and
// shows an object's hint (plain text or RTF) with every $(key) filled in from the
// bound host, under a title line with the icon's caption and picture. Any key, mouse
// button, wheel or command hides it, and so does a 10 s timer.
class TIPObjHint : public QWidget
{
    Q_OBJECT
public:
    explicit TIPObjHint(QWidget *parent = nullptr);
    ~TIPObjHint() override;

    // The one window of the process (created on first use).
    static TIPObjHint &Global();
    static void HideGlobal();
    static bool GlobalVisible();

    // Fills the window for the object and shows it near ScreenPt (the cursor); no
    // window when the hint comes out empty. Returns whether it is shown.
    bool ShowHint(TAbstractGObject *AObject, QPoint ScreenPt);

    // The hint loaded into Document with every placeholder replaced in place by the
    // trimmed expansion through Host, keeping the character formatting around it.
    static void ExpandInto(const QString &Hint, const THostLinkView *Host, QTextDocument &Document);

    // A picture drawn under the hint's text for a node (its recent history), Width
    // pixels wide; a null picture adds nothing.
    using TExtraPicture = std::function<QImage(const THostLinkView &Host, int Width)>;
    static void SetExtraPicture(TExtraPicture Provider);

    QString TitleText() const { return FTitle; }
    const QImage &BodyPicture() const { return FBody; }
    const QImage &TitlePicture() const { return FPicture; }
    void HideHint();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSize Layout();
    void PlaceNear(QPoint ScreenPt);

    QString FTitle;
    QImage FPicture;
    QImage FBody;
    int FTitleHeight = 0;
    QTimer *FHideTimer = nullptr;
    bool FFilterInstalled = false;
};
