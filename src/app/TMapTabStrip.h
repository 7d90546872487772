#pragma once
#include <QTabBar>

class QIcon;

// The main tab strip: one tab per open page. A tab carries the page it stands for and
// its kind; for a map the page is the map editor and the widget shown is the map
// scroll box. The selected tab is drawn bold and no tab grows past 160 pixels.
class TMapTabStrip : public QTabBar
{
    Q_OBJECT
public:
    enum TPageKind { pkMap, pkMapList, pkWelcome, pkDBNavigator, pkSwitchInfo, pkCaptured };
    static constexpr int MaxTabWidth = 160;

    explicit TMapTabStrip(QWidget *parent = nullptr);

    // Appends a tab without reporting an active-tab change.
    int AddPage(TPageKind kind, void *page, QWidget *widget, const QString &caption, const QString &hint,
                const QIcon &icon);
    // The index of the tab standing for the page, or -1.
    int FindPage(const void *page) const;
    void *Page(int index) const;
    QWidget *PageWidget(int index) const;
    // The kind of a tab's page; pkCaptured for an index without a page.
    TPageKind Kind(int index) const;
};
