#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog: after a refused login ("Ошибка подключения") or to bind a new
// project to a server ("Подключение к серверу NodeLedger"). Server texts are shown
// as plain text; the password box never shows what it holds.
class TAuthForm : public QDialog
{
    Q_OBJECT
public:
    enum TMode { amAuthError, amConnect };
    TAuthForm(TMode Mode, const QString &Error, QWidget *Parent = nullptr);

    void SetValues(const QString &Url, const QString &Login, const QString &Password);
    // The address as typed, completed (scheme kept, "/" at the end).
    QString Url() const;
    QString Login() const;
    QString Password() const;
    // Wipes the password box.
    void ClearPassword();
    // Whether the user asked for the password to be remembered.
    bool Remember() const;
    QCheckBox *RememberCheck() const { return FRemember; }

protected:
    void showEvent(QShowEvent *Event) override;

private:
    QLineEdit *FUrl;
    QLineEdit *FLogin;
    QLineEdit *FPassword;
    QCheckBox *FRemember;
};
