/*
 * Shows one borderless tooltip-style window for a map object's hint. ShowHint expands the hint's
 * placeholders through the object's host into a QTextDocument and renders that text, plus an
 * optional picture from the process-wide provider, once into FBody. Layout then sizes the window
 * and PlaceNear positions it, so paintEvent only draws the title row, the picture and the cached
 * body. While the window is up, an application-wide event filter and a 10-second single-shot timer
 * both lead to HideHint, which removes the filter again, so the filter is installed only while a
 * hint is shown.
 */
#include "editor/TIPObjHint.h"

#include "editor/EditorObjectKinds.h"
#include "gobjects/THostLinkView.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGPictureList.h"
#include "platform/Rtf.h"
#include "platform/RtfPlaceholders.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace {

// Size of the title's picture box and the spacing around it, in pixels, shared by ShowHint, Layout
// and paintEvent.
constexpr int PictureW = 36;
constexpr int PictureH = 32;
constexpr int Margin = 4;

// Backs Global; the destructor resets it so a deleted window is never handed out again.
TIPObjHint *GlobalHint = nullptr;

QRect WorkArea(QPoint at)
{
    QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With neither a screen at the point nor a primary screen, a fixed 1024 × 768 area is used.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

TIPObjHint::TIPObjHint(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setWindowTitle(QStringLiteral("IPObjHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    FHideTimer = new QTimer(this);
    FHideTimer->setSingleShot(true);
    FHideTimer->setInterval(10000);
    // The timer is a child of the window, so it goes with it; each ShowHint restarts it.
    connect(FHideTimer, &QTimer::timeout, this, &TIPObjHint::HideHint);
}

TIPObjHint::~TIPObjHint()
{
    if (GlobalHint == this)
        GlobalHint = nullptr;
    // A window destroyed while shown still has its filter installed, so it is removed here as
    // well.
    if (FFilterInstalled)
        qApp->removeEventFilter(this);
}

TIPObjHint &TIPObjHint::Global()
{
    // Created without a parent on the first call.
    if (!GlobalHint)
        GlobalHint = new TIPObjHint;
    return *GlobalHint;
}

void TIPObjHint::HideGlobal()
{
    if (GlobalHint)
        GlobalHint->HideHint();
}

bool TIPObjHint::GlobalVisible()
{
    return GlobalHint && GlobalHint->isVisible();
}

void TIPObjHint::HideHint()
{
    FHideTimer->stop();
    // The flag keeps the filter from being removed twice and lets ShowHint install it exactly
    // once.
    if (FFilterInstalled) {
        qApp->removeEventFilter(this);
        FFilterInstalled = false;
    }
    hide();
}

void TIPObjHint::ExpandInto(const QString &Hint, const THostLinkView *Host, QTextDocument &Document)
{
    Rtf::LoadText(Hint, Document);
    if (!Host)
        return;
    // Each placeholder key becomes "$(key)" formatted by the host and trimmed, e.g. key Name is
    // looked up as Host->Format("$(Name)"); without a host the placeholders stay as loaded.
    Rtf::ReplaceInDocument(Document, [Host](const QString &key) {
        return Host->Format(QStringLiteral("$(") + key + QLatin1Char(')')).trimmed();
    });
}

namespace {
// A function-local static, empty until SetExtraPicture; ShowHint tests it before calling.
TIPObjHint::TExtraPicture &ExtraPicture()
{
    static TIPObjHint::TExtraPicture provider;
    return provider;
}
} // namespace

void TIPObjHint::SetExtraPicture(TExtraPicture Provider)
{
    ExtraPicture() = std::move(Provider);
}

bool TIPObjHint::ShowHint(TAbstractGObject *AObject, QPoint ScreenPt)
{
    // Hiding first stops the previous hint's timer and filter; on a null object or empty hint the
    // window stays hidden and false is returned.
    HideHint();
    if (!AObject || AObject->Hint().isEmpty())
        return false;
    const THostLinkView *host = EditorObjectKinds::HostView(AObject);
    bool isIcon = false;
    const QString caption = EditorObjectKinds::IconCaption(AObject, isIcon);
    // Only icons get a title; their caption is run through the host's Format when a host is bound.
    FTitle = isIcon ? (host ? host->Format(caption) : caption) : QString();
    FPicture = QImage();
    const QString guid = EditorObjectKinds::PictureGUIDOf(AObject);
    if (!guid.isEmpty()) {
        TGPictureList &pics = TGPictureList::Global();
        FPicture = pics.Items(pics.GUIDToIdx(guid));
    }

    QTextDocument doc;
    ExpandInto(AObject->Hint(), host, doc);
    // A hint that expands to nothing but whitespace shows no window at all.
    if (doc.toPlainText().trimmed().isEmpty()) {
        FBody = QImage();
        return false;
    }
    // Must equal Layout's titleRight so the body is at least as wide as the title: a 100-pixel
    // title needs 36 + 8 + 100 + 4 = 148.
    const int titleWidth = FTitle.isEmpty() ? 0 : PictureW + 2 * Margin + fontMetrics().horizontalAdvance(FTitle) + Margin;
    doc.setDocumentMargin(2);
    // No text width lets idealWidth report the unwrapped width of the longest line.
    doc.setTextWidth(-1);
    int width = std::max(qCeil(doc.idealWidth()), titleWidth);
    // The width is capped at a third of the work area, e.g. 640 on a 1920-wide screen; the text
    // then wraps at that width.
    const int third = WorkArea(ScreenPt).width() / 3;
    if (width > third) {
        width = third;
    }
    doc.setTextWidth(width);
    // The extra picture is asked for only when a host and a provider exist, and it gets the final
    // width so it lines up with the text.
    const QImage extra = host && ExtraPicture() ? ExtraPicture()(*host, width) : QImage();
    const int textHeight = qCeil(doc.size().height());
    const QSize bodySize(width, textHeight + extra.height());
    // expandedTo keeps the image from having zero size.
    FBody = QImage(bodySize.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    FBody.fill(Qt::white);
    {
        QPainter p(&FBody);
        doc.drawContents(&p);
        if (!extra.isNull())
            p.drawImage(0, textHeight, extra);
    }
    // Layout reads FTitle and FBody, and PlaceNear reads the resized width and height, so this
    // order is required.
    resize(Layout());
    PlaceNear(ScreenPt);
    if (!FFilterInstalled) {
        qApp->installEventFilter(this);
        FFilterInstalled = true;
    }
    show();
    FHideTimer->start();
    return true;
}

QSize TIPObjHint::Layout()
{
    // Picture height, a margin above and below, and one pixel for the separator line: 32 + 8 + 1 =
    // 41.
    FTitleHeight = FTitle.isEmpty() ? 0 : PictureH + 2 * Margin + 1;
    const int titleRight = FTitle.isEmpty() ? 0 : PictureW + 2 * Margin + fontMetrics().horizontalAdvance(FTitle) + Margin;
    const int bodyRight = Margin + FBody.width();
    // The body gets a left margin and 3 pixels on the right; the height adds a margin above the
    // body and 4 pixels below it.
    const int w = std::max(titleRight, bodyRight + 3);
    const int h = FTitleHeight + Margin + FBody.height() + 4;
    return QSize(w, h);
}

void TIPObjHint::PlaceNear(QPoint ScreenPt)
{
    const QRect area = WorkArea(ScreenPt);
    // The window opens 15 pixels below and right of the point; it flips above the point when it
    // would pass the bottom, and is pushed left to end at the right edge.
    QPoint at = ScreenPt + QPoint(15, 15);
    if (at.y() + height() > area.bottom())
        at.setY(ScreenPt.y() - height());
    if (at.x() + width() > area.right())
        at.setX(area.right() - width());
    move(at);
}

void TIPObjHint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!FTitle.isEmpty()) {
        const QRect box(Margin, Margin, PictureW, PictureH);
        if (!FPicture.isNull()) {
            // The picture is scaled to fit 36 × 32 keeping its aspect ratio, then centred in the
            // box.
            const QSize s = FPicture.size().scaled(box.size(), Qt::KeepAspectRatio);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(box.x() + (box.width() - s.width()) / 2, box.y() + (box.height() - s.height()) / 2,
                              s.width(), s.height()),
                        FPicture);
        }
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(Qt::black);
        p.drawText(QRect(box.right() + Margin, Margin, width(), PictureH), Qt::AlignVCenter | Qt::AlignLeft, FTitle);
        p.setPen(Qt::lightGray);
        // Drawn on the extra pixel that Layout reserved at the bottom of the title row.
        p.drawLine(Margin, FTitleHeight - 1, width() - Margin, FTitleHeight - 1);
    }
    // Same offsets as Layout, so the body fills the space that was sized for it.
    p.drawImage(Margin, FTitleHeight + Margin, FBody);
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TIPObjHint::mouseMoveEvent(QMouseEvent *event)
{
    // When the mouse moves over the window, the window moves to 2 pixels below and right of the
    // cursor.
    move(event->globalPosition().toPoint() + QPoint(2, 2));
}

bool TIPObjHint::eventFilter(QObject *watched, QEvent *event)
{
    // Any of these events anywhere in the application hides a visible hint; the event is not
    // consumed, since the base class result is returned.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::Shortcut:
    case QEvent::ApplicationActivate:
    case QEvent::ApplicationDeactivate:
        if (isVisible())
            HideHint();
        break;
    case QEvent::ApplicationStateChange:
        if (isVisible())
            HideHint();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
