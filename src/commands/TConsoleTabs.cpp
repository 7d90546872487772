/*
 * Keeps one console pane per tab of a tab widget inside a dock panel. Open makes a pane, shows the
 * panel and hooks the pane's state callback so the tab icon follows its command; Close removes and
 * deletes a pane and hides the panel once no tab is left. Every tab icon is drawn fresh from the
 * caller's icon plus a coloured dot for the state.
 */
#include "commands/TConsoleTabs.h"

#include "commands/TConsoleMemo.h"

#include <QDockWidget>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>

TConsoleTabs::TConsoleTabs(QTabWidget &Tabs, QDockWidget &Panel) : FTabs(Tabs), FPanel(Panel)
{
    FTabs.setTabsClosable(true);
    QObject::connect(&FTabs, &QTabWidget::tabCloseRequested, &FTabs, [this](int index) { Close(index); });
}

int TConsoleTabs::Count() const { return FTabs.count(); }

QIcon TConsoleTabs::WithOverlay(const QIcon &Icon, TConsoleProcessState State)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    if (!Icon.isNull())
        Icon.paint(&p, pixmap.rect());
    if (State != cpNone) {
        p.setRenderHint(QPainter::Antialiasing);
        // Indexed by TConsoleProcessState, so the order must follow the enum: running blue, ok
        // green, error red; the cpNone slot is never drawn.
        const QColor colours[] = {QColor(), QColor(0x1e, 0x6f, 0xd9), QColor(0x2e, 0x9d, 0x3a), QColor(0xd0, 0x2b, 0x2b)};
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(colours[State]);
        p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
    }
    p.end();
    return QIcon(pixmap);
}

TConsoleMemo *TConsoleTabs::Open(const QString &Caption, const QIcon &Icon)
{
    auto *memo = new TConsoleMemo(&FTabs);
    memo->setFont(FPanel.font());
    const int index = FTabs.addTab(memo, WithOverlay(Icon, cpRun), Caption);
    FTabs.setTabToolTip(index, Caption);
    // The pane is looked up on each change rather than kept by index, because closing an earlier
    // tab shifts the indexes of the later ones.
    memo->SetOnProcessStateChange([this, Icon](TConsoleMemo *pane) {
        const int at = FTabs.indexOf(pane);
        if (at >= 0)
            FTabs.setTabIcon(at, WithOverlay(Icon, pane->ProcessState()));
    });
    FTabs.setCurrentIndex(index);
    FPanel.show();
    return memo;
}

void TConsoleTabs::Close(int Index)
{
    QWidget *page = FTabs.widget(Index);
    // removeTab only takes the page out of the tab widget, so the page is deleted here.
    FTabs.removeTab(Index);
    delete page;
    if (FTabs.count() == 0)
        FPanel.hide();
}

void TConsoleTabs::CloseAll()
{
    while (FTabs.count() > 0)
        Close(0);
    FPanel.hide();
}
