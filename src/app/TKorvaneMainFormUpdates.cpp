/*
 * Ties the main window to the online updater. Update checks run from the menu command, silently at
 * start-up when a server is configured, and again from a timer once an earlier check has completed
 * and allows an update.
 */
#include "app/TKorvaneMainForm.h"

#include "app/TToolImages.h"
#include "updater/TOnLineUpdaterDlg.h"
#include "updater/TReleaseNotesView.h"
#include "updater/UpdateServer.h"

#include <QAction>
#include <QTimer>

void TKorvaneMainForm::WireUpdater()
{
    // Release notes show the window's own tool pictures by number.
    TReleaseNotesView::SetToolPictures([](int, int index) {
        // The picture is drawn 2 pixels smaller than the notes' picture size.
        return TToolImages::Pixmap(TToolImages::Image(index), TReleaseNotesView::ToolPictureSize - 2);
    });
    connect(PublicAction(QStringLiteral("OnLineCheckUpdates")), &QAction::triggered, this,
            [this] { StartUpdateCheck(true, this); });
}

void TKorvaneMainForm::StartSilentUpdateCheck()
{
    if (UpdateServer::Configured())
        StartUpdateCheck(false, this);
}

void TKorvaneMainForm::OnLineUpdateTimerTick()
{
    const TOnLineUpdaterDlg *dialog = TOnLineUpdaterDlg::Instance();
    // While a check is still running and has not completed, the timer keeps waiting.
    if (dialog && !dialog->CheckComplite() && dialog->Checking())
        return;
    // Once the check is over, the timer stops, and a visible check follows only if an update is
    // allowed.
    FOnLineUpdateTimer->stop();
    if (dialog && dialog->CheckComplite() && dialog->AllowUpdate())
        StartUpdateCheck(true, this);
}
