#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;

// "Пароль каталога": the account the program signs in to the directory with and its
// password, kept for this run or, when the user ticks it, in the desktop's password
// store. The password field never shows its text.
class TDirectoryPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    TDirectoryPasswordDialog(const QString &Server, const QString &BindDn, QWidget *Parent = nullptr);
    ~TDirectoryPasswordDialog() override;

    QString BindDn() const;
    QByteArray Password() const;
    bool Remember() const;

private:
    QLineEdit *FBindDn = nullptr;
    QLineEdit *FPassword = nullptr;
    QCheckBox *FRemember = nullptr;
};
