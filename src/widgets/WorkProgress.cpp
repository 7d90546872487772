/*
 * Builds the shared long-work progress dialog with a range of 0 to 100, an optional cancel button
 * and a delay before it appears.
 */
#include "widgets/WorkProgress.h"

#include <QProgressDialog>

namespace WorkProgress {

namespace {

// Shorter work passes without a bar flashing up.
constexpr int kShowAfterMs = 400;

} // namespace

QProgressDialog *Create(QWidget *Parent, const QString &Label, bool CanCancel)
{
    // An empty cancel text makes the dialog show no cancel button.
    auto *dialog = new QProgressDialog(Label, CanCancel ? QStringLiteral("Отмена") : QString(), 0, 100, Parent);
    dialog->setWindowTitle(QStringLiteral("Korvane"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(kShowAfterMs);
    // Reaching 100 neither resets nor hides the dialog; the caller closes it, and closing deletes
    // it.
    dialog->setAutoReset(false);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setValue(0);
    return dialog;
}

} // namespace WorkProgress
