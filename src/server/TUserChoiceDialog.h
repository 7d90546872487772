#pragma once
#include <QDialog>

class QListWidget;
class TValueList;

// "Ввод значения": the server's users (login and display name, sorted), each with a
// check box; gives back the logins checked.
class TUserChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    TUserChoiceDialog(const TValueList &Users, QWidget *Parent = nullptr);
    QStringList Checked() const;
    QListWidget *List() const { return FList; }

private:
    QListWidget *FList;
};
