/*
 * Answers the view mode's menu questions through the two hooks. Fill clears the menu and lets the
 * fill hook add the focused node's user menu. The shortcut helpers search menu or toolbar items by
 * key.
 */
#include "commands/TViewModeMenus.h"

#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObgectAbstractData.h"
#include "gobjects/THostLinkView.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

bool TViewModeMenus::BoundToHost(const TAbstractGObject *Object)
{
    return Object && dynamic_cast<const THostLinkView *>(Object->DataObject());
}

QString TViewModeMenus::MenuNameFor(const TAbstractGObject *Focused)
{
    // A null or unbound object gets the empty name.
    return BoundToHost(Focused) ? Focused->Menu() : QString();
}

bool TViewModeMenus::Fill(QMenu &Menu, const TAbstractGObject *Focused) const
{
    Menu.clear();
    if (FFillMenu)
        FFillMenu(Menu, MenuNameFor(Focused));
    return !Menu.isEmpty();
}

QAction *TViewModeMenus::FindShortcut(const QList<QAction *> &Items, const QKeySequence &Pressed)
{
    for (QAction *item : Items) {
        if (!item || item->isSeparator())
            continue;
        // Submenus are searched depth first; the submenu's own entry is never matched.
        if (QMenu *sub = item->menu()) {
            if (QAction *found = FindShortcut(sub->actions(), Pressed))
                return found;
            continue;
        }
        if (!item->shortcut().isEmpty() && item->shortcut() == Pressed)
            return item;
    }
    return nullptr;
}

QAction *TViewModeMenus::FindToolbarShortcut(const QKeySequence &Pressed) const
{
    return FToolbarItems ? FindShortcut(FToolbarItems(), Pressed) : nullptr;
}

QAction *TViewModeMenus::FirstItem(const QMenu &Menu)
{
    // Only the top level is looked at; an item inside a submenu is not returned.
    for (QAction *item : Menu.actions())
        if (!item->isSeparator() && !item->menu())
            return item;
    return nullptr;
}
