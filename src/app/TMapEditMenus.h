#pragma once
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class TGObjEditor;

// The two context menus of a map in edit mode: one over an empty selection (choose,
// add objects, paste, map properties) and one for selected objects (properties,
// clipboard, arrangement, line points, templates). They hold the window's commands;
// which line items show, and whether the arc items are enabled, follows the map's one
// selected object when a menu opens.
class TMapEditMenus : public QObject
{
    Q_OBJECT
public:
    using TActionByName = std::function<QAction *(const QString &name)>;

    TMapEditMenus(TActionByName actionByName, QWidget *parent);

    // The menu that suits the map's selection, prepared for it.
    QMenu *Prepare(TGObjEditor &map);
    // Prepares the menu and opens it at a screen point (does not wait for a choice).
    QMenu *Popup(TGObjEditor &map, QPoint screenPt);

    QMenu *MapMenu() const { return FMapMenu; }
    QMenu *ObjectsMenu() const { return FObjectsMenu; }

private:
    QMenu *NewMenu(QWidget *parent, const char *name, const QString &title = QString());
    void AddCommands(QMenu *menu, std::initializer_list<const char *> names);

    TActionByName FActionByName;
    QMenu *FMapMenu = nullptr;
    QMenu *FObjectsMenu = nullptr;
};
