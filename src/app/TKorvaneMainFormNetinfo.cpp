/*
 * Wires the network-information commands: the SNMP device page and two wizards that add nodes to
 * the active map. One wizard is a LAN scan and the other an import through the server connection
 * manager. Both wizards first check that templates exist and then run modally through FHooks. Each
 * gets a TWizDlgHost whose callbacks reach back into this window for templates, the active map,
 * new tabs and refreshes.
 */
#include "app/TKorvaneMainForm.h"

#include "app/TToolImages.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGObjectList.h"
#include "netinfo/TSwithPortInfo.h"
#include "navigator/import/TNLQDlg.h"
#include "netinfo/TWizDlg.h"
#include "app/TMainFormServer.h"

#include <QAction>
#include <QStackedWidget>

void TKorvaneMainForm::WireNetinfoCommands()
{
    QAction *snmp = PublicAction(QStringLiteral("ShowSwithSnmpInfo"));
    // These two actions are enabled here explicitly; the import action is only connected.
    snmp->setEnabled(true);
    connect(snmp, &QAction::triggered, this, &TKorvaneMainForm::ShowSwithSnmpInfo);
    QAction *scan = PublicAction(QStringLiteral("mLanScan"));
    scan->setEnabled(true);
    connect(scan, &QAction::triggered, this, &TKorvaneMainForm::LanScan);
    connect(PublicAction(QStringLiteral("mNlImport")), &QAction::triggered, this, &TKorvaneMainForm::NlImport);
}

void TKorvaneMainForm::ShowSwithSnmpInfo()
{
    // Created and added to FPanel2 once; if its tab was closed, a new tab is added for the same
    // widget.
    if (!FSwithPortInfo) {
        FSwithPortInfo = new TSwithPortInfo(FPanel2);
        FPanel2->addWidget(FSwithPortInfo);
    }
    int index = FMapTab->FindPage(FSwithPortInfo);
    if (index < 0) {
        const QString caption = QStringLiteral("SNMP информация о устройстве");
        index = AddTab(TMapTabStrip::pkSwitchInfo, FSwithPortInfo, FSwithPortInfo, caption,
                       caption + QStringLiteral("\r\nПросмотр данных полученных от устройства по протоколу SNMP"),
                       PublicAction(QStringLiteral("ShowSwithSnmpInfo"))->icon());
    }
    if (index == FMapTab->currentIndex())
        ActivePageChanged(FMapTab->Ref(index), index);
    else
        FMapTab->setCurrentIndex(index);
}

// Returns true when the template list is non-empty; otherwise it tells the user and returns false,
// so neither wizard opens without templates.
bool TKorvaneMainForm::HasTemplatesOrSays()
{
    if (Shablon().Count() != 0)
        return true;
    Ask(QMessageBox::NoIcon, QString(), QStringLiteral("Нет ни одного шаблона для добавления элементов на схему"),
        QMessageBox::Ok);
    return false;
}

// What the wizards that put nodes on the active map need of the window.
TWizDlgHost TKorvaneMainForm::WizardHost()
{
    // Every callback captures this, so the host must not be used after the window is gone.
    TWizDlgHost host;
    host.Templates = [this] { return &Shablon(); };
    host.ActiveMap = [this] { return ActiveMap(); };
    host.NewTab = [this] { NewTab(true); };
    // Leaves read-only tool mode and reports whether that took effect, letting the wizard stop on
    // a map that stays read-only.
    host.MakeEditable = [this] {
        SetROToolMode(false);
        return !ROToolMode();
    };
    host.Changed = [this] {
        UpdateActions();
        UpdateStatusBar();
    };
    return host;
}

void TKorvaneMainForm::LanScan()
{
    if (!HasTemplatesOrSays())
        return;
    // Lives on the stack; FHooks.Exec runs it to completion before the method returns.
    TWizDlg wizard(WizardHost(), this);
    FHooks.Exec(wizard);
}

void TKorvaneMainForm::NlImport()
{
    if (!HasTemplatesOrSays())
        return;
    TNLQDlg wizard(WizardHost(), Server().Manager(), this);
    FHooks.Exec(wizard);
}
