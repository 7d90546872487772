/*
 * Builds one dialog for both uses: a plain-text line, a read-only unwrapped listing and a button
 * box. For Confirm the buttons are write or cancel, and for Show there is only a close button.
 * Both run the dialog modally and destroy it on return.
 */
#include "navigator/TDirectoryWriteDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDirectoryWriteDialog::TDirectoryWriteDialog(QWidget *Parent, const QString &Intro, const QString &Listing,
                                             bool Question)
    : QDialog(Parent)
{
    setWindowTitle(Title());
    auto *intro = new QLabel(Intro, this);
    // PlainText keeps the label from treating its text as rich text.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    auto *listing = new QPlainTextEdit(this);
    listing->setObjectName(QStringLiteral("listing"));
    listing->setReadOnly(true);
    // With NoWrap, each listing line stays on one screen line, so the values indented under an
    // attribute stay aligned.
    listing->setLineWrapMode(QPlainTextEdit::NoWrap);
    listing->setPlainText(Listing);
    auto *buttons = new QDialogButtonBox(this);
    if (Question) {
        buttons->addButton(QStringLiteral("Записать"), QDialogButtonBox::AcceptRole);
        // Cancel is the default button, so pressing Enter does not write.
        buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setDefault(true);
    } else {
        buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::AcceptRole);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(listing, 1);
    layout->addWidget(buttons);
    resize(720, 420);
}

bool TDirectoryWriteDialog::Confirm(QWidget *Parent, const QString &Listing)
{
    TDirectoryWriteDialog dialog(Parent,
                                 QStringLiteral("Записать в каталог эти значения? Каждое заменит все прежние "
                                                "значения атрибута у названного объекта."),
                                 Listing, true);
    // Only the write button, in AcceptRole, gives Accepted. Cancel, Escape or closing the window
    // all return false.
    return dialog.exec() == QDialog::Accepted;
}

void TDirectoryWriteDialog::Show(QWidget *Parent, const QString &Listing)
{
    TDirectoryWriteDialog dialog(Parent, QStringLiteral("Сохранение изменений в каталог закончено."), Listing, false);
    dialog.exec();
}
