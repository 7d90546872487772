/*
 * Wraps a line edit and a "..." button. An event filter on the edit turns Enter, Escape and loss
 * of focus into a Committed or Cancelled signal, and FDone lets only the first of these count.
 */
#include "TFilterOperandEdit.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

TFilterOperandEdit::TFilterOperandEdit(const QString &Text, QWidget *Parent) : QWidget(Parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FEdit = new QLineEdit(Text, this);
    FEdit->setMinimumWidth(100);
    // The filter sees the edit's keys and focus changes before the edit does.
    FEdit->installEventFilter(this);
    auto *more = new QToolButton(this);
    more->setText(QStringLiteral("..."));
    // The button takes no focus, so clicking it does not pull focus from the edit, which would
    // commit.
    more->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(FEdit, 1);
    layout->addWidget(more);
    connect(more, &QToolButton::clicked, this, [this] { emit EditButtonClicked(FEdit); });
}

void TFilterOperandEdit::Start()
{
    FEdit->setFocus();
    FEdit->selectAll();
}

bool TFilterOperandEdit::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == FEdit && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            Finish(key != Qt::Key_Escape);
            // Returning true keeps the key from the edit, so the edit does not act on it as well.
            return true;
        }
    }
    // A picker's menu takes the focus for a moment; that is no leaving.
    if (Watched == FEdit && Event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent *>(Event)->reason() != Qt::PopupFocusReason)
        Finish(true);
    return QWidget::eventFilter(Watched, Event);
}

void TFilterOperandEdit::Finish(bool Commit)
{
    // After Enter commits, the rebuild removes the box and moves the focus away. Without FDone,
    // that loss of focus would commit a second time.
    if (FDone)
        return;
    FDone = true;
    if (Commit)
        emit Committed(FEdit->text());
    else
        emit Cancelled();
}
