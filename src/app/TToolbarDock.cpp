/*
 * Creates the toolbars of one group and shows or hides them together. Each new bar is tagged with
 * the group's name in its "dock" property and starts with the group's current visibility.
 */
#include "app/TToolbarDock.h"

#include <QMainWindow>
#include <QToolBar>

TToolbarDock::TToolbarDock(const QString &name, QMainWindow *window, Qt::ToolBarArea area)
    : QObject(window)
    , FWindow(window)
    , FArea(area)
{
    setObjectName(name);
}

QToolBar *TToolbarDock::AddToolBar(const QString &objectName, const QString &caption)
{
    // A break is added only before the first bar of a top or bottom group, so the group starts a
    // row of its own.
    if (FBars.isEmpty() && (FArea == Qt::TopToolBarArea || FArea == Qt::BottomToolBarArea))
        FWindow->addToolBarBreak(FArea);
    auto *bar = new QToolBar(caption, FWindow);
    bar->setObjectName(objectName);
    bar->setProperty("dock", this->objectName());
    bar->setVisible(FShown);
    FWindow->addToolBar(FArea, bar);
    FBars.append(bar);
    return bar;
}

void TToolbarDock::SetShown(bool shown)
{
    FShown = shown;
    // Bars deleted elsewhere leave null pointers, which are skipped.
    for (const QPointer<QToolBar> &bar : FBars)
        if (bar)
            bar->setVisible(shown);
}
