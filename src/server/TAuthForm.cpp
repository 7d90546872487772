/*
 * Builds the login dialog in one of two modes and fills it through SetValues. The typed values
 * come back through getters, and Url normalizes the address as it reads it. showEvent puts the
 * cursor in the first empty box, so the user starts where data is missing.
 */
#include "server/TAuthForm.h"

#include "server/ServerAddress.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Plain text format keeps label and server error text from being read as rich text markup. Word
// wrap lets long messages take several lines.
QLabel *PlainLabel(const QString &Text, QWidget *Parent)
{
    auto *label = new QLabel(Text, Parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
} // namespace

TAuthForm::TAuthForm(TMode Mode, const QString &Error, QWidget *Parent) : QDialog(Parent)
{
    // Mode picks the title, both top lines and the accept button's text. Only amAuthError adds the
    // offline button.
    const bool connect = Mode == amConnect;
    setWindowTitle(connect ? QStringLiteral("Подключение к серверу NodeLedger") : QStringLiteral("Ошибка подключения"));
    auto *layout = new QVBoxLayout(this);
    QLabel *first = PlainLabel(connect ? QStringLiteral("Введите параметры для подключения к серверу:")
                                       : QStringLiteral("Невозможно подключиться к серверу NodeLedger."),
                               this);
    QFont bold = first->font();
    bold.setBold(true);
    first->setFont(bold);
    layout->addWidget(first);
    // In auth-error mode the server's Error follows a fixed prefix. PlainLabel shows it as plain
    // text.
    layout->addWidget(PlainLabel(connect ? QStringLiteral("Полный адрес сервера это тотже адрес который вы "
                                                          "используете для доступа к NodeLedger через браузер")
                                         : QStringLiteral("Ошибка сервера: ") + Error,
                                 this));
    auto *group = new QGroupBox(QStringLiteral("Параметры подключения к серверу"), this);
    auto *form = new QFormLayout(group);
    FUrl = new QLineEdit(group);
    FLogin = new QLineEdit(group);
    FPassword = new QLineEdit(group);
    FPassword->setEchoMode(QLineEdit::Password);
    form->addRow(PlainLabel(QStringLiteral("Полный адрес сервера (включая http://)"), group), FUrl);
    form->addRow(PlainLabel(QStringLiteral("Имя пользователя"), group), FLogin);
    form->addRow(PlainLabel(QStringLiteral("Пароль"), group), FPassword);
    // Kept by the desktop's secret store, never in the settings.
    FRemember = new QCheckBox(QStringLiteral("Запомнить пароль"), group);
    FRemember->setObjectName(QStringLiteral("AuthRemember"));
    form->addRow(QString(), FRemember);
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *retry = buttons->addButton(connect ? QStringLiteral("Подключиться")
                                                    : QStringLiteral("Повторить попытку"),
                                            QDialogButtonBox::AcceptRole);
    retry->setDefault(true);
    // "Работать автономно" carries the reject role, so pressing it ends the dialog the same way
    // closing it does. In connect mode the dialog has no such button.
    if (!connect)
        buttons->addButton(QStringLiteral("Работать автономно"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TAuthForm::SetValues(const QString &Url, const QString &Login, const QString &Password)
{
    FUrl->setText(Url);
    FLogin->setText(Login);
    FPassword->setText(Password);
}

// Only the address goes through ServerAddress::Normalize. Login and password come back exactly as
// typed, spaces included.
QString TAuthForm::Url() const { return ServerAddress::Normalize(FUrl->text()); }
QString TAuthForm::Login() const { return FLogin->text(); }
QString TAuthForm::Password() const { return FPassword->text(); }
void TAuthForm::ClearPassword() { FPassword->clear(); }
bool TAuthForm::Remember() const { return FRemember->isChecked(); }

void TAuthForm::showEvent(QShowEvent *Event)
{
    // The base class runs first. Focus then goes to the first empty box among address, login and
    // password. For example, a filled address with an empty login focuses the login box. When all
    // three hold text, the password is focused and selected, so typing replaces it.
    QDialog::showEvent(Event);
    for (QLineEdit *box : {FUrl, FLogin, FPassword})
        if (box->text().isEmpty()) {
            box->setFocus();
            return;
        }
    FPassword->setFocus();
    FPassword->selectAll();
}
