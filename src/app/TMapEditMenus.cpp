/*
 * Builds two context menus out of the window's commands, fetched by name through a callback, and
 * picks and adjusts one each time it is about to open. The map menu serves an empty selection and
 * the objects menu any selection. Before the objects menu is used, Prepare shows or hides its
 * line-point items and shows, hides, enables or disables its arc items, going by the class and the
 * hot vertex or segment of the one focused object. Popup does the same and then opens the chosen
 * menu at a screen point.
 */
#include "app/TMapEditMenus.h"

#include "editor/TGObjEditor.h"
#include "gobjects/TGPolyLine.h"

#include <QAction>
#include <QMenu>

namespace {

const char *const kLineItems[] = {"goLineAddPoint", "goLineRemovePoint"};
// Prepare looks these up again, and the order of the arc items matches its arcEnabled entries:
// adding a section first, deleting one second.
const char *const kArcItems[] = {"goArcAddSection", "goArcDelSection"};

} // namespace

TMapEditMenus::TMapEditMenus(TActionByName actionByName, QWidget *parent)
    : QObject(parent)
    , FActionByName(std::move(actionByName))
{
    FMapMenu = NewMenu(parent, "MapEditPopupMenu");
    AddCommands(FMapMenu, {"goCancelAddObject"});
    QMenu *add = NewMenu(FMapMenu, "AddObjectMenu", QStringLiteral("Добавить объект"));
    AddCommands(add, {"goLineAdd", "goAddText", "goAddTextBox", "goAddRTF", "goAddShape", "goAddImage", "goAddIcon"});
    FMapMenu->addMenu(add);
    FMapMenu->addSeparator();
    AddCommands(FMapMenu, {"goPaste"});
    FMapMenu->addSeparator();
    AddCommands(FMapMenu, {"TabProp"});

    FObjectsMenu = NewMenu(parent, "ObjectsEditPopupMenu");
    AddCommands(FObjectsMenu, {"edPlainText"});
    FObjectsMenu->addSeparator();
    AddCommands(FObjectsMenu, {"goCut", "goCopy", "goPaste", "goDelete"});
    FObjectsMenu->addSeparator();
    QMenu *place = NewMenu(FObjectsMenu, "ObjectsPlaceMenu", QStringLiteral("Положение объектов"));
    AddCommands(place, {"goBringToFront", "goSentToBack", "goGoTop", "goGoDown"});
    place->addSeparator();
    AddCommands(place, {"goalLeft", "goalRight", "goalTop", "goalBottom", "goalHCenter", "goalVCenter"});
    place->addSeparator();
    AddCommands(place, {"goArrangeH", "goArrangeV"});
    FObjectsMenu->addMenu(place);
    FObjectsMenu->addSeparator();
    AddCommands(FObjectsMenu, {"goLineAddPoint", "goLineRemovePoint", "goArcAddSection", "goArcDelSection"});
    FObjectsMenu->addSeparator();
    AddCommands(FObjectsMenu, {"goAddToTemplate", "goExchange"});
}

QMenu *TMapEditMenus::NewMenu(QWidget *parent, const char *name, const QString &title)
{
    auto *menu = new QMenu(title, parent);
    menu->setObjectName(QString::fromLatin1(name));
    // Separators next to hidden items would otherwise stack up.
    menu->setSeparatorsCollapsible(true);
    return menu;
}

void TMapEditMenus::AddCommands(QMenu *menu, std::initializer_list<const char *> names)
{
    // A name the callback cannot resolve is skipped, so an unknown command leaves a gap in the
    // menu instead of a null entry.
    for (const char *name : names)
        if (QAction *action = FActionByName(QString::fromLatin1(name)))
            menu->addAction(action);
}

QMenu *TMapEditMenus::Prepare(TGObjEditor &map)
{
    if (map.SelectedCount() <= 0)
        return FMapMenu;
    // The point items concern one selected object of exactly that class: a line class
    // derived from another does not count as it.
    const TAbstractGObject *focused = map.FocusedObject();
    // The class name stays empty when more than one object is selected or nothing is focused,
    // which hides both the line items and the arc items.
    const QString cls = map.SelectedCount() == 1 && focused ? focused->ClassName() : QString();
    const bool line = cls == QLatin1String("TGPolyLine");
    const bool arc = cls == QLatin1String("TGArc");
    for (const char *name : kLineItems)
        if (QAction *action = FActionByName(QString::fromLatin1(name))) {
            action->setVisible(line);
            action->setEnabled(line);
        }
    // Hot spots are read only for an arc; if it is not a TGPolyLine the cast gives null and both
    // arc items are disabled.
    const auto *curve = arc ? dynamic_cast<const TGPolyLine *>(focused) : nullptr;
    const bool onSegment = curve && curve->HotLine() >= 0;
    const bool onVertexOrSegment = curve && (curve->HotPoint() >= 0 || curve->HotLine() >= 0);
    // Adding a section needs the cursor over a segment, deleting one a vertex or a segment: with
    // HotPoint 2 and HotLine -1, adding is disabled and deleting enabled.
    const bool arcEnabled[] = {onSegment, onVertexOrSegment};
    for (int i = 0; i < 2; ++i)
        if (QAction *action = FActionByName(QString::fromLatin1(kArcItems[i]))) {
            action->setVisible(arc);
            action->setEnabled(arcEnabled[i]);
        }
    return FObjectsMenu;
}

QMenu *TMapEditMenus::Popup(TGObjEditor &map, QPoint screenPt)
{
    QMenu *menu = Prepare(map);
    menu->popup(screenPt);
    return menu;
}
