#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// Which commands are enabled and checked, from the state of the active map, the
// clipboard and the project. Headless so that the whole table is checked at once.
struct TCommandRules
{
    // The active map, when there is one.
    bool HasMap = false;
    bool ReadOnly = true;
    int Selected = 0;
    bool CanUndo = false;
    bool CanRedo = false;
    // What the map is adding right now: the exact class of the line being drawn, the
    // class chain (most derived first) of the object being placed.
    QString LineClass;
    QStringList AddedClasses;
    // The window.
    bool ClipboardFilled = false;
    bool EditMode = false;
    bool ProjectChanged = false;

    // The add commands (and the shape palette button), the selection commands, the
    // icon caption and style toolbars' commands.
    static const QStringList &AddCommands();
    static const QStringList &SelectionCommands();

    QHash<QString, bool> Enabled() const;
    // Checked states; empty without a map (they are left as they are then).
    QHash<QString, bool> Checked() const;
};
