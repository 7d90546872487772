#pragma once
#include <QList>
#include <QObject>
#include <QPointer>

class QMainWindow;
class QToolBar;

// A group of toolbars that is shown and hidden as one (the editing toolbars, shown in
// edit mode only). Each toolbar keeps its own place, which the saved layout restores.
class TToolbarDock : public QObject
{
    Q_OBJECT
public:
    TToolbarDock(const QString &name, QMainWindow *window, Qt::ToolBarArea area);

    // Adds an empty toolbar with the given caption and object name to the group.
    QToolBar *AddToolBar(const QString &objectName, const QString &caption);
    const QList<QPointer<QToolBar>> &ToolBars() const { return FBars; }
    void SetShown(bool shown);
    bool Shown() const { return FShown; }

private:
    QMainWindow *FWindow;
    Qt::ToolBarArea FArea;
    QList<QPointer<QToolBar>> FBars;
    bool FShown = true;
};
