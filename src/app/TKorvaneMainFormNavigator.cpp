/*
 * Connects the window's commands to two lazily created pages, the inventory database navigator and
 * the SNMP port view. The navigator frame is built on the server session's first initialize
 * callback and refreshed on each later one. Opening a project only uninitializes it. Both pages
 * are docked once in FPanel2, get a tab on demand and are reactivated when already current.
 */
#include "app/TKorvaneMainForm.h"

#include "app/TFindCombo.h"
#include "app/TMainFormServer.h"
#include "app/TMapTabStrip.h"
#include "navigator/TDBNavigatorFrame.h"
#include "server/TNLServerCoonnectionManager.h"

#include <QAction>
#include <QStackedWidget>

// The inventory database page: created once the project's server session has logged
// in, loaded again after every login, shown by "База данных NodeLedger".
void TKorvaneMainForm::WireNavigatorCommands()
{
    connect(PublicAction(QStringLiteral("ShowDBNavigator")), &QAction::triggered, this,
            &TKorvaneMainForm::ShowDBNavigator);
    // Runs on each login. The first call builds and wires the frame; every call, the first
    // included, uninitializes and then initializes it so it reloads for the current session.
    FServer->Manager().OnItitialize = [this](TNLServerCoonnectionManager *Manager) {
        if (!FDBNavigator) {
            FDBNavigator = new TDBNavigatorFrame(*Manager, Project(), FPanel2);
            FPanel2->addWidget(FDBNavigator);
            FDBNavigator->SetProjectFileName([this] { return FileName(); });
            connect(FDBNavigator, &TDBNavigatorFrame::StructuresChanged, this, &TKorvaneMainForm::EnableSave);
            connect(FDBNavigator, &TDBNavigatorFrame::SelectionChanged, this, &TKorvaneMainForm::UpdateStatusBar);
            connect(FDBNavigator, &TDBNavigatorFrame::FindOnMap, this, [this](const QString &Name) {
                FindCombo()->setCurrentText(Name);
                FindNext();
            });
            SetNavigatorSelectionSource([this] {
                // Reports an empty pair while no frame exists, so the status bar can ask before
                // the first login.
                const QPair<int, int> s = FDBNavigator ? FDBNavigator->Selection() : QPair<int, int>();
                return std::make_pair(s.first, s.second);
            });
        }
        FDBNavigator->UnInitialize();
        FDBNavigator->Initialize();
    };
}

void TKorvaneMainForm::ShowDBNavigator()
{
    // Does nothing until a login has created the frame.
    if (!FDBNavigator)
        return;
    int index = FMapTab->FindPage(FDBNavigator);
    if (index < 0)
        index = AddTab(TMapTabStrip::pkDBNavigator, FDBNavigator, FDBNavigator, TDBNavigatorFrame::Caption(),
                       TDBNavigatorFrame::Hint(), PublicAction(QStringLiteral("ShowDBNavigator"))->icon());
    // Selecting the index that is already current would change nothing, so the page activation is
    // run directly.
    if (index == FMapTab->currentIndex())
        ActivePageChanged(FMapTab->Ref(index), index);
    else
        FMapTab->setCurrentIndex(index);
}

void TKorvaneMainForm::NavigatorProjectOpened()
{
    // Only drops the loaded data; the reload happens at the next login through the initialize
    // callback.
    if (FDBNavigator)
        FDBNavigator->UnInitialize();
}
