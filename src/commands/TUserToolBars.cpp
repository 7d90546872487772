/*
 * Rebuild deletes the toolbars it made before and makes one per direct submenu of the list. It
 * does this between saving and restoring the window's layout, so new bars with the old object
 * names go back to their saved places.
 */
#include "commands/TUserToolBars.h"

#include "commands/TUserMenuBuilder.h"
#include "core/TextUtils.h"
#include "project/TMenuList.h"

#include <QMainWindow>
#include <QToolBar>

TUserToolBars::TUserToolBars(QMainWindow &Window, const TUserMenuBuilder &Builder) : FWindow(Window), FBuilder(Builder) {}

void TUserToolBars::Rebuild(TMenuList &ToolBars)
{
    FWindow.setUpdatesEnabled(false);
    const QByteArray layout = FWindow.saveState();
    for (const QPointer<QToolBar> &bar : FExistToolBars)
        delete bar.data();
    FExistToolBars.clear();
    bool first = true;
    for (int i = 0; i < ToolBars.Count(); ++i) {
        TMenuList *list = ToolBars.Items(i).Submenu.get();
        if (!list)
            continue;
        // The new GUID is written into the list, so the same toolbar keeps its name on later
        // rebuilds.
        if (list->GUID().isEmpty())
            list->SetGUID(CreateGUIDString(true));
        auto *bar = new QToolBar(list->Title(), &FWindow);
        bar->setObjectName(QStringLiteral("toool") + list->GUID());
        bar->setToolTipDuration(-1);
        // One break before the first user toolbar starts the user toolbars on their own row in the
        // top area.
        if (first)
            FWindow.addToolBarBreak(Qt::TopToolBarArea);
        first = false;
        FWindow.addToolBar(Qt::TopToolBarArea, bar);
        FBuilder.Build(*bar, *list);
        FExistToolBars.append(bar);
    }
    FWindow.restoreState(layout);
    FWindow.setUpdatesEnabled(true);
}

QList<QAction *> TUserToolBars::Items() const
{
    QList<QAction *> items;
    for (const QPointer<QToolBar> &bar : FExistToolBars)
        if (bar)
            items += bar->actions();
    return items;
}
