#pragma once
#include "commands/TConsoleProcessState.h"

#include <QIcon>
#include <QString>

class QDockWidget;
class QTabWidget;
class TConsoleMemo;

// The console tabs of the panel "Вывод консоли": one pane per command, its tab icon
// overlaid with the state of the command. Closing a tab frees its pane, which ends the
// command and everything it started; the panel shows while it has tabs.
class TConsoleTabs
{
public:
    TConsoleTabs(QTabWidget &Tabs, QDockWidget &Panel);

    TConsoleMemo *Open(const QString &Caption, const QIcon &Icon);
    void Close(int Index);
    void CloseAll();
    int Count() const;

    // The icon with a small mark of the state in its corner (none for cpNone).
    static QIcon WithOverlay(const QIcon &Icon, TConsoleProcessState State);

private:
    QTabWidget &FTabs;
    QDockWidget &FPanel;
};
