#pragma once
#include <QHash>
#include <QList>
#include <QString>

class QAction;
class QObject;
class QToolBar;
class TToolbarDock;

// The map editor's commands of the main window (MainActionList): adding, arranging,
// aligning, grouping, the clipboard and undo. Each is a QAction named after the command;
// the window connects them to the active map and enables them by TCommandRules.
class TEditCommands
{
public:
    explicit TEditCommands(QObject *owner);

    QAction *Action(const QString &name) const { return FByName.value(name, nullptr); }
    const QList<QAction *> &Actions() const { return FActions; }
    // Puts the commands on the editing toolbars of the two docks.
    void FillToolBars(TToolbarDock &top, TToolbarDock &left) const;

private:
    QList<QAction *> FActions;
    QHash<QString, QAction *> FByName;
};
