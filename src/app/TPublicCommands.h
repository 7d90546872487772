#pragma once
#include "app/TToolImages.h"

#include <QHash>
#include <QList>
#include <QString>

class QAction;
class QObject;

// The main window's public commands: the ones that menus, toolbars, the start page and
// user commands (":name") share. Each is a QAction whose objectName is the command name;
// the help keyword (the description of the parameter a user command may pass) is kept
// as the action's whatsThis and as its "HelpKeyword" property.
class TPublicCommands
{
public:
    struct Row
    {
        const char *Name;
        const char *Caption;
        const char *Shortcut;
        const char *HelpKeyword;
        TToolImages::Image Image;
        // false while the subsystem behind the command is not part of the program: the
        // command is shown but stays disabled.
        bool Available;
    };

    static const QList<Row> &Table();

    // Creates every action with the owner as its parent.
    explicit TPublicCommands(QObject *owner);

    // Looks a command up by name without regard to case, as user commands name them.
    QAction *Action(const QString &name) const;
    const QList<QAction *> &Actions() const { return FActions; }

private:
    QList<QAction *> FActions;
    QHash<QString, QAction *> FByName; // upper-cased name → action
};
