#pragma once
class QProgressDialog;
class QString;
class QWidget;

// The progress bar of long work in a window (opening, saving a large project): it
// shows only when the work lasts longer than a moment, keeps the window from input
// meanwhile (the work's data must not change under it) and counts 0 to 100. It is
// deleted when closed. Cancel is offered when the work can stop.
namespace WorkProgress {

QProgressDialog *Create(QWidget *Parent, const QString &Label, bool CanCancel);

} // namespace WorkProgress
