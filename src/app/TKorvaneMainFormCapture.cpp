// The main window's side of programs captured into tabs.
#include "app/TKorvaneMainForm.h"

#include "capture/TWindowCap.h"
#include "capture/TWindowCapTabs.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMenu>
#include <QStackedWidget>

// Builds the capture tab manager over FPanel2 and gives it three hooks back into the window.
// AddTab puts the page in the panel and on the tab strip and makes it current. RemoveTab drops the
// page's tab if it has one. Inform shows an information box.
void TKorvaneMainForm::CreateWindowCapture()
{
    TWindowCapTabs::Hooks hooks;
    hooks.AddTab = [this](QWidget *page, const QString &caption, const QString &hint, const QString &program) {
        FPanel2->addWidget(page);
        // Programs here carry no icon in their file; the desktop theme names them.
        const QFileInfo file(program);
        // With no program path the tab gets an empty icon. Otherwise it gets the theme icon named
        // after the file name, or the file-system icon of that path when the theme has none.
        const QIcon icon = program.isEmpty() ? QIcon()
                                             : QIcon::fromTheme(file.fileName(), QFileIconProvider().icon(file));
        const int index = AddTab(TMapTabStrip::pkCaptured, page, page, caption, hint, icon);
        // If the new tab is already current, the page switch is run directly, because setting an
        // index that is already current does not switch the page.
        if (index == FMapTab->currentIndex())
            ActivePageChanged(FMapTab->Ref(index), index);
        else
            FMapTab->setCurrentIndex(index);
    };
    hooks.RemoveTab = [this](QWidget *page) {
        const int index = FMapTab->FindPage(page);
        if (index >= 0)
            FMapTab->RemovePage(index);
    };
    hooks.Inform = [this](const QString &title, const QString &text) {
        Ask(QMessageBox::Information, title, text, QMessageBox::Ok);
    };
    FWindowCapTabs = new TWindowCapTabs(*FPanel2, hooks, this);
}

std::function<void(QWidget *, std::function<void(const QString &)>)> TKorvaneMainForm::WindowClassPicker()
{
    // Returns an empty function when there is no capture manager or capture is not available. A
    // caller can test the result before offering window picking.
    if (!FWindowCapTabs || !FWindowCapTabs->WindowCap().Available())
        return {};
    return [this](QWidget *dialog, std::function<void(const QString &)> done) {
        FWindowCapTabs->PickWindowClass(dialog, std::move(done));
    };
}

void TKorvaneMainForm::ShowCapturedTabMenu(int index, const QPoint &at)
{
    QWidget *page = FMapTab->PageWidget(index);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("CapturedTabMenu"));
    // Detach hands the page back through the capture manager. Close only removes the tab, and
    // PageRemoved then tells the capture manager.
    connect(menu.addAction(QStringLiteral("Открепить")), &QAction::triggered, this,
            [this, page] { FWindowCapTabs->Detach(page); });
    connect(menu.addAction(QStringLiteral("Закрыть")), &QAction::triggered, this, [this, page] {
        // The tab is found again by its page when the action runs, not by the index the menu was
        // opened for. Nothing is removed if the page no longer has a tab.
        const int tab = FMapTab->FindPage(page);
        if (tab >= 0)
            FMapTab->RemovePage(tab);
    });
    menu.exec(FMapTab->mapToGlobal(at));
}
