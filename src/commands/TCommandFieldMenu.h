#pragma once
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QLineEdit;
class QMenu;
class QPoint;
class QWidget;

// The popup menu of a command's command and parameter boxes: the usual editing
// commands and two insertion submenus, rebuilt each time the menu opens — the host
// template keys ("$(" key ")") and the identifiers of the project's maps.
class TCommandFieldMenu
{
public:
    // The project's maps as (title, identifier) pairs.
    using TMaps = std::function<QList<QPair<QString, QString>>()>;

    // Gives the box this menu instead of its own.
    static void Attach(QLineEdit &Box, TMaps Maps);
    // The menu for the box, built now (the caller shows and frees it).
    static QMenu *Build(QLineEdit &Box, const TMaps &Maps);
    // Adds the submenu of host template keys; Insert puts "$(" key ")" where the user
    // types. Parent is the box the chooser dialog belongs to.
    static QMenu *AddHostTemplates(QMenu &Menu, QWidget *Parent, std::function<void(const QString &)> Insert);
};
