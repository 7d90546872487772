#pragma once
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QKeySequence;
class QMenu;
class TAbstractGObject;

// The user commands a map offers in view mode: its context menu, filled from the
// user menu of the focused node (or the user menu without a name), and the
// shortcuts of user menus and user toolbars. The menu holder supplies both through
// hooks; without it every menu is empty and no key is taken.
class TViewModeMenus
{
public:
    // Clears nothing: fills Menu with the items of the user menu whose name equals
    // MenuName without regard to case.
    using TFillMenu = std::function<void(QMenu &Menu, const QString &MenuName)>;
    // The items of every user toolbar, toolbar by toolbar in order.
    using TToolbarItems = std::function<QList<QAction *>()>;

    void SetFillMenu(TFillMenu Fill) { FFillMenu = std::move(Fill); }
    void SetToolbarItems(TToolbarItems Items) { FToolbarItems = std::move(Items); }
    bool HasHooks() const { return FFillMenu || FToolbarItems; }

    // The focused object's own menu name when it is bound to a node, else empty.
    static QString MenuNameFor(const TAbstractGObject *Focused);
    static bool BoundToHost(const TAbstractGObject *Object);

    // Refills Menu for the focused object (or for none); true when it has items.
    bool Fill(QMenu &Menu, const TAbstractGObject *Focused) const;
    // The first item, descending into submenus, whose shortcut is Pressed.
    static QAction *FindShortcut(const QList<QAction *> &Items, const QKeySequence &Pressed);
    QAction *FindToolbarShortcut(const QKeySequence &Pressed) const;
    // The first item that can be run (separators and submenus skipped), or null.
    static QAction *FirstItem(const QMenu &Menu);

private:
    TFillMenu FFillMenu;
    TToolbarItems FToolbarItems;
};
