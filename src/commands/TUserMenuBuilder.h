#pragma once
#include <QString>

#include <functional>

class QAction;
class QIcon;
class QKeySequence;
class QWidget;
class TFileExec;
class TMenuList;

// Builds the user's menus and toolbars from their lists: a command becomes an item
// captioned with its title (a command without a command line is left out), a built-in
// action is the window's own action, a submenu a submenu, a separator a separator.
// Shortcuts are shown on the items but taken by the window's key handling, which knows
// when they apply.
class TUserMenuBuilder
{
public:
    struct Hooks
    {
        // The public action at that index of the window's list, or null.
        std::function<QAction *(int Index)> ActionAt;
        // The picture of the window's tool images at that index.
        std::function<QIcon(int Index)> ToolImage;
        // Runs the command of a clicked item.
        std::function<void(const TFileExec *Exec)> Run;
    };

    explicit TUserMenuBuilder(Hooks AHooks);

    // Empties the target (a QMenu or a QToolBar) and fills it with the list's items.
    void Build(QWidget &Target, const TMenuList &List) const;
    // Clears nothing: builds the first named menu of the root whose title equals Name
    // (without regard to case) into the menu. False when there is no such menu.
    bool FillMenu(QWidget &Menu, const TMenuList &Root, const QString &Name) const;

    // A built-in action's description (or its title); otherwise the title with the
    // description on the next line.
    static QString Hint(const TFileExec &Exec);
    QIcon Icon(const TFileExec &Exec) const;
    // The command carried by an item this builder made, or null.
    static const TFileExec *CommandOf(const QAction *Item);

private:
    void AddItems(QWidget &Target, const TMenuList &List) const;

    Hooks FHooks;
};
