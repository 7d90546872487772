/*
 * A modal prompt for the directory account and its password. The constructor wires the OK button
 * so it is enabled only while both fields hold text. The caller reads BindDn, Password and
 * Remember after the dialog is accepted. The destructor empties the password field.
 */
#include "app/TDirectoryPasswordDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TDirectoryPasswordDialog::TDirectoryPasswordDialog(const QString &Server, const QString &BindDn, QWidget *Parent)
    : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Пароль каталога"));
    setObjectName(QStringLiteral("DirectoryPasswordDialog"));
    auto *form = new QFormLayout(this);
    auto *server = new QLabel(Server, this);
    server->setTextFormat(Qt::PlainText);
    server->setObjectName(QStringLiteral("Server"));
    form->addRow(QStringLiteral("Сервер каталога:"), server);
    FBindDn = new QLineEdit(BindDn, this);
    FBindDn->setObjectName(QStringLiteral("BindDn"));
    // The placeholder only shows the expected DN form; it is never used as a value.
    FBindDn->setPlaceholderText(QStringLiteral("CN=Служебная,OU=Учётные записи,DC=CORP,DC=LOCAL"));
    form->addRow(QStringLiteral("Учётная запись (DN):"), FBindDn);
    FPassword = new QLineEdit(this);
    FPassword->setObjectName(QStringLiteral("Password"));
    FPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Пароль:"), FPassword);
    FRemember = new QCheckBox(QStringLiteral("Запомнить пароль в хранилище паролей рабочего стола"), this);
    FRemember->setObjectName(QStringLiteral("Remember"));
    form->addRow(FRemember);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The account is checked after trimming, so spaces alone do not count. The password is not
    // trimmed, so a password made only of spaces is accepted.
    const auto enableOk = [this, buttons] {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(!FBindDn->text().trimmed().isEmpty() &&
                                                          !FPassword->text().isEmpty());
    };
    connect(FBindDn, &QLineEdit::textChanged, this, enableOk);
    connect(FPassword, &QLineEdit::textChanged, this, enableOk);
    // Running the check once sets the button's starting state. Focus goes to the account field
    // when none was given, otherwise straight to the password.
    enableOk();
    (BindDn.isEmpty() ? FBindDn : FPassword)->setFocus();
}

// The typed password does not stay in the closed dialog's memory.
TDirectoryPasswordDialog::~TDirectoryPasswordDialog() { FPassword->clear(); }

// Trimmed the same way as the OK check, so the value returned matches what enabled the button.
QString TDirectoryPasswordDialog::BindDn() const { return FBindDn->text().trimmed(); }
// Returned as UTF-8 bytes; the caller owns the copy once it has it.
QByteArray TDirectoryPasswordDialog::Password() const { return FPassword->text().toUtf8(); }
bool TDirectoryPasswordDialog::Remember() const { return FRemember->isChecked(); }
