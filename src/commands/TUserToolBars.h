#pragma once
#include <QList>
#include <QPointer>

class QAction;
class QMainWindow;
class QToolBar;
class TMenuList;
class TUserMenuBuilder;

// The user's toolbars in the main window, one per direct submenu of the toolbar list,
// each named after its list's GUID ("toool" + GUID) so that the saved window layout
// puts it back where the user left it. A list without a GUID gets a new one first:
// two toolbars must never share a name.
class TUserToolBars
{
public:
    TUserToolBars(QMainWindow &Window, const TUserMenuBuilder &Builder);

    void Rebuild(TMenuList &ToolBars);
    const QList<QPointer<QToolBar>> &ExistToolBars() const { return FExistToolBars; }
    // Every item of every toolbar, toolbar by toolbar in order.
    QList<QAction *> Items() const;

private:
    QMainWindow &FWindow;
    const TUserMenuBuilder &FBuilder;
    QList<QPointer<QToolBar>> FExistToolBars;
};
