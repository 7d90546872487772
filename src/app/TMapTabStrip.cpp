/*
 * Keeps a tab bar whose tabs each store, as tab data, a three-item list of page kind, page pointer
 * and widget pointer, which Data decodes for Ref, Page, PageWidget, Kind and FindPage. Tab
 * switches pass through CurrentChanged, which pushes the page just left onto FHistory so that
 * RemovePage can return to the newest page left. Close requests from the close button or a middle
 * click go through AskClose and the optional close query before RemovePage. A single-shot timer,
 * restarted whenever a drag moves onto another tab, selects that tab once the drag has rested
 * there for DragHoverMs.
 */
#include "app/TMapTabStrip.h"

#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVariantList>

#include <algorithm>
#include <utility>

namespace {

// Any tab whose data is not the three-item list AddPage stores, including an out-of-range index
// (its tab data is an invalid QVariant), yields a default TPageRef: pkCaptured with null page and
// widget.
TMapTabStrip::TPageRef Data(const QTabBar &bar, int index)
{
    const QVariantList data = bar.tabData(index).toList();
    if (data.size() != 3)
        return {};
    return {TMapTabStrip::TPageKind(data.at(0).toInt()), reinterpret_cast<void *>(data.at(1).value<quintptr>()),
            reinterpret_cast<QWidget *>(data.at(2).value<quintptr>())};
}

} // namespace

TMapTabStrip::TMapTabStrip(QWidget *parent)
    : QTabBar(parent)
    , FDragTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("MapTab"));
    setDocumentMode(true);
    setExpanding(false);
    setElideMode(Qt::ElideRight);
    setUsesScrollButtons(true);
    setTabsClosable(true);
    setStyleSheet(QStringLiteral("QTabBar::tab { padding: 5px 14px; }"
                                 "QTabBar::tab:selected { font-weight: bold; }"));
    connect(this, &QTabBar::currentChanged, this, &TMapTabStrip::CurrentChanged);
    connect(this, &QTabBar::tabCloseRequested, this, &TMapTabStrip::AskClose);
    setAcceptDrops(true);
    FDragTimer->setSingleShot(true);
    FDragTimer->setInterval(DragHoverMs);
    // std::exchange clears FDragTab so DragHoverTab reports -1 afterwards; the range check covers
    // tabs that went away while the timer ran.
    connect(FDragTimer, &QTimer::timeout, this, [this] {
        const int tab = std::exchange(FDragTab, -1);
        if (tab >= 0 && tab < count() && tab != currentIndex())
            setCurrentIndex(tab);
    });
}

QSize TMapTabStrip::tabSizeHint(int index) const
{
    // The style measured the caption in the face it draws it with: bold for the
    // selected tab, regular for the others. Put the bold width, at most
    // MaxTabWidth, in its place.
    QSize size = QTabBar::tabSizeHint(index);
    const QString text = tabText(index);
    if (text.isEmpty())
        return size;
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    // Example: a caption 100 px wide in the regular face and 110 px in bold gains 10 px on an
    // unselected tab and nothing on the selected one; a caption 200 px wide in bold shrinks by 40
    // px on the selected tab and is elided.
    const int measured = (index == currentIndex() ? boldMetrics : fontMetrics()).size(Qt::TextShowMnemonic, text).width();
    const int wanted = std::min(boldMetrics.size(Qt::TextShowMnemonic, text).width(), int(MaxTabWidth));
    size.rwidth() += wanted - measured;
    return size;
}

QSize TMapTabStrip::minimumTabSizeHint(int index) const
{
    // Tabs scroll rather than squeeze their captions.
    return tabSizeHint(index);
}

int TMapTabStrip::DragHoverTab() const
{
    return FDragTimer->isActive() ? FDragTab : -1;
}

void TMapTabStrip::StopDragHover()
{
    FDragTimer->stop();
    FDragTab = -1;
}

void TMapTabStrip::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag that carries no data format is ignored, so no move events follow for it.
    if (!event->mimeData() || event->mimeData()->formats().isEmpty()) {
        event->ignore();
        return;
    }
    // Taken so that the moves keep coming; the drop itself is refused.
    event->acceptProposedAction();
    // Starts the hover timer at once for the tab under the entry point.
    dragMoveEvent(event);
}

void TMapTabStrip::dragMoveEvent(QDragMoveEvent *event)
{
    const int tab = tabAt(event->position().toPoint());
    // Only a change of tab restarts the timer, so moving within one tab keeps counting toward its
    // activation.
    if (tab != FDragTab) {
        FDragTab = tab;
        if (tab >= 0)
            FDragTimer->start();
        else
            FDragTimer->stop();
    }
    event->acceptProposedAction();
}

void TMapTabStrip::dragLeaveEvent(QDragLeaveEvent *event)
{
    StopDragHover();
    QTabBar::dragLeaveEvent(event);
}

void TMapTabStrip::dropEvent(QDropEvent *event)
{
    StopDragHover();
    event->ignore();
}

int TMapTabStrip::AddPage(TPageKind kind, void *page, QWidget *widget, const QString &caption,
                          const QString &hint, const QIcon &icon)
{
    // Blocked because adding the first tab makes it current and would otherwise run
    // CurrentChanged; FActive is set by hand instead.
    const QSignalBlocker quiet(this);
    const int index = addTab(icon, caption);
    setTabToolTip(index, hint);
    setTabData(index, QVariantList{int(kind), quintptr(page), quintptr(widget)});
    if (count() == 1)
        FActive = Ref(index);
    return index;
}

void TMapTabStrip::RemovePage(int index)
{
    if (index < 0 || index >= count())
        return;
    const TPageRef removed = Ref(index);
    // Dropped before choosing a successor so the removed page cannot be picked as its own
    // successor.
    FHistory.removeAll(removed.Page);
    if (index == currentIndex()) {
        int next = -1;
        if (!FHistory.isEmpty())
            next = FindPage(FHistory.last());
        // Without a usable history entry, removing tab 0 selects tab 1 and removing any other tab
        // selects tab 0; a sole tab leaves next at -1.
        if (next < 0)
            next = index == 0 ? (count() > 1 ? 1 : -1) : 0;
        if (next >= 0) {
            // Reports the change with the removed tab as the one left.
            setCurrentIndex(next);
            FHistory.removeAll(removed.Page);
        }
    }
    // Read before the tab goes; a null page never counts as active.
    const bool wasActive = FActive.Page == removed.Page && removed.Page;
    {
        // Blocked so the index shift removeTab causes does not run CurrentChanged; FActive holds
        // the page itself, not an index, and stays valid.
        const QSignalBlocker quiet(this);
        removeTab(index);
    }
    // The hovered tab's index is no longer what it was.
    StopDragHover();
    // With the last tab gone no currentChanged reaches CurrentChanged, so FActive is cleared here.
    if (count() == 0) {
        FActive = {};
        // No tab follows the last one, yet the page it leaves still keeps what it
        // has to keep (a map its scroll position).
        if (wasActive)
            emit ActivePageChanged(removed, -1);
    }
    emit PageRemoved(removed, count());
}

void TMapTabStrip::CurrentChanged(int index)
{
    const TPageRef previous = FActive;
    FActive = Ref(index);
    // Example: with 101 entries after removeAll, the oldest is dropped and the previous page
    // appended, so the list holds at most MaxHistory + 1 pages.
    if (previous.Page && previous.Page != FActive.Page) {
        FHistory.removeAll(previous.Page);
        if (FHistory.size() > MaxHistory)
            FHistory.removeFirst();
        FHistory.append(previous.Page);
    }
    emit ActivePageChanged(previous, index);
}

void TMapTabStrip::AskClose(int index)
{
    if (index < 0 || index >= count())
        return;
    // Without a handler every close request is granted.
    if (!FOnCloseQuery || FOnCloseQuery(index))
        RemovePage(index);
}

void TMapTabStrip::mouseReleaseEvent(QMouseEvent *event)
{
    // A middle click off any tab falls through to the base class.
    if (event->button() == Qt::MiddleButton) {
        const int index = tabAt(event->position().toPoint());
        if (index >= 0) {
            AskClose(index);
            event->accept();
            return;
        }
    }
    QTabBar::mouseReleaseEvent(event);
}

int TMapTabStrip::FindPage(const void *page) const
{
    for (int i = 0; i < count(); ++i)
        if (Page(i) == page)
            return i;
    return -1;
}

TMapTabStrip::TPageRef TMapTabStrip::Ref(int index) const
{
    return Data(*this, index);
}

void *TMapTabStrip::Page(int index) const
{
    return Data(*this, index).Page;
}

QWidget *TMapTabStrip::PageWidget(int index) const
{
    return Data(*this, index).Widget;
}

TMapTabStrip::TPageKind TMapTabStrip::Kind(int index) const
{
    return Data(*this, index).Kind;
}
