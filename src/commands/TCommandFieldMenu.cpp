/*
 * Builds a command box's context menu each time it is requested: the standard edit menu, a submenu
 * of host template keys from HostKeyTable, and a submenu of map identifiers from the Maps
 * callback. Each item inserts its text at the box's cursor.
 */
#include "commands/TCommandFieldMenu.h"

#include "core/TValueList.h"
#include "hosts/HostKeyTable.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

void TCommandFieldMenu::Attach(QLineEdit &Box, TMaps Maps)
{
    Box.setContextMenuPolicy(Qt::CustomContextMenu);
    // The box is captured by reference, but it is also the connection's context, so the lambda is
    // disconnected when the box is destroyed.
    QObject::connect(&Box, &QWidget::customContextMenuRequested, &Box, [&Box, Maps](const QPoint &at) {
        QMenu *menu = Build(Box, Maps);
        // The menu frees itself on close, so every request builds a new one with the current map
        // list.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(Box.mapToGlobal(at));
    });
}

QMenu *TCommandFieldMenu::Build(QLineEdit &Box, const TMaps &Maps)
{
    QMenu *menu = Box.createStandardContextMenu();
    menu->addSeparator();
    QLineEdit *box = &Box;
    AddHostTemplates(*menu, box, [box](const QString &text) { box->insert(text); });
    QMenu *maps = menu->addMenu(QStringLiteral("Вставить идентификатор схемы"));
    maps->setObjectName(QStringLiteral("MapIdentifiers"));
    // An empty Maps callback gives an empty list, and the submenu is then shown disabled.
    const QList<QPair<QString, QString>> list = Maps ? Maps() : QList<QPair<QString, QString>>();
    for (const auto &map : list) {
        const QString id = map.second;
        maps->addAction(map.first, box, [box, id] { box->insert(id); });
    }
    maps->setEnabled(!list.isEmpty());
    return menu;
}

QMenu *TCommandFieldMenu::AddHostTemplates(QMenu &Menu, QWidget *Parent, std::function<void(const QString &)> Insert)
{
    // Each key gets its own menu item showing the key's description and inserting "$(" name ")";
    // the descriptions are also collected for the chooser below.
    const TValueList &keys = HostKeyTable();
    QMenu *templates = Menu.addMenu(QStringLiteral("Вставить шаблон данных узла"));
    templates->setObjectName(QStringLiteral("HostTemplates"));
    QStringList descriptions;
    for (int i = 0; i < keys.Count(); ++i) {
        const QString key = keys.Names(i);
        descriptions << keys.Values(i);
        templates->addAction(keys.Values(i), Parent, [Insert, key] { Insert(QStringLiteral("$(") + key + u')'); });
    }
    templates->addSeparator();
    templates->addAction(QStringLiteral("Выбрать…"), Parent, [Parent, Insert, descriptions] {
        bool ok = false;
        const QString chosen = QInputDialog::getItem(Parent, QStringLiteral("Вставить шаблон данных узла"),
                                                     QStringLiteral("Данные узла:"), descriptions, 0, false, &ok);
        // The chosen text is mapped back by its position in descriptions, which was filled in
        // table order, so the index names the same HostKeyTable entry. Cancelling or an unknown
        // text inserts nothing.
        const int index = descriptions.indexOf(chosen);
        if (ok && index >= 0)
            Insert(QStringLiteral("$(") + HostKeyTable().Names(index) + u')');
    });
    return templates;
}
