#pragma once
#include <QList>
#include <QTabBar>

#include <functional>

class QIcon;
class QTimer;

// The main tab strip: one tab per open page. A tab carries the page it stands for and
// its kind; for a map the page is the map editor and the widget shown is the map
// scroll box. The selected tab is drawn bold; a caption wider than 160 pixels is cut
// with an ellipsis.
//
// The strip remembers the pages the user left, newest last, so that closing the
// active tab goes back to where the user came from rather than to a neighbour.
class TMapTabStrip : public QTabBar
{
    Q_OBJECT
public:
    enum TPageKind { pkMap, pkMapList, pkWelcome, pkDBNavigator, pkSwitchInfo, pkCaptured };
    // The widest caption shown whole. It bounds the caption alone, not the icon, the
    // close button and the padding around it, so that the program's own captions fit
    // whatever the desktop's font.
    static constexpr int MaxTabWidth = 160;
    static constexpr int MaxHistory = 100;
    // A drag resting this long on a tab activates it.
    static constexpr int DragHoverMs = 1000;

    struct TPageRef
    {
        TPageKind Kind = pkCaptured;
        void *Page = nullptr;
        QWidget *Widget = nullptr;
    };

    explicit TMapTabStrip(QWidget *parent = nullptr);

    // Appends a tab without reporting an active-tab change.
    int AddPage(TPageKind kind, void *page, QWidget *widget, const QString &caption, const QString &hint,
                const QIcon &icon);
    // Removes a tab; the active one hands over to the newest page left before it.
    void RemovePage(int index);
    // The index of the tab standing for the page, or -1.
    int FindPage(const void *page) const;
    void *Page(int index) const;
    QWidget *PageWidget(int index) const;
    TPageRef Ref(int index) const;
    // The kind of a tab's page; pkCaptured for an index without a page.
    TPageKind Kind(int index) const;
    // Pages left, oldest first.
    const QList<void *> &History() const { return FHistory; }
    // The tab a drag rests on while its hover timer runs, else -1.
    int DragHoverTab() const;

    // Asked before the close button or the middle button closes a tab; false keeps it.
    void SetOnCloseQuery(std::function<bool(int index)> handler) { FOnCloseQuery = std::move(handler); }

signals:
    // The active tab changed from the page `previous` (none: Page null) to `index`.
    void ActivePageChanged(const TMapTabStrip::TPageRef &previous, int index);
    // A tab left the strip; `remaining` counts the tabs still there.
    void PageRemoved(const TMapTabStrip::TPageRef &page, int remaining);

protected:
    // Every tab is as wide as its caption in the bold face of the selected tab, so a
    // selected caption shows whole and selecting a tab never moves the others.
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // A drag (a template on its way to a map) that rests on a tab activates that tab,
    // so it can be carried to another map. The strip itself takes no drop.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void CurrentChanged(int index);
    void AskClose(int index);
    void StopDragHover();

    QList<void *> FHistory;
    TPageRef FActive;
    std::function<bool(int)> FOnCloseQuery;
    QTimer *FDragTimer;
    int FDragTab = -1;
};
