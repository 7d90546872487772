#pragma once
#include <QDialog>
#include <QList>

class QAction;
class QLineEdit;
class QListWidget;
class QTabWidget;
class TExecList;
class TFileExec;
class TUserMenuBuilder;

// The command chooser ("Команды и приложения") of the object properties dialog: fills
// a command from a built-in action or from a copy of one of the user's commands.
class TFileExecSelector : public QDialog
{
    Q_OBJECT
public:
    TFileExecSelector(const TExecList &Commands, QList<QAction *> Actions, const TUserMenuBuilder *Builder,
                      QWidget *Parent = nullptr);
    ~TFileExecSelector() override;

    // Shows the chooser; true when Exec was filled.
    static bool Choose(TFileExec &Exec, const TExecList &Commands, const QList<QAction *> &Actions,
                       const TUserMenuBuilder *Builder, QWidget *Parent = nullptr);
    // Fills Exec from the page and entry selected now; false when nothing is selected.
    bool Fill(TFileExec &Exec) const;

    QTabWidget *Pages() const { return FPages; }
    QListWidget *BuiltIn() const { return FBuiltIn; }
    QListWidget *User() const { return FUser; }
    QLineEdit *Filter() const { return FFilter; }

private:
    void ApplyFilter(const QString &Text);

    const TExecList &FCommands;
    QList<QAction *> FActions;
    QTabWidget *FPages = nullptr;
    QListWidget *FBuiltIn = nullptr;
    QListWidget *FUser = nullptr;
    QLineEdit *FFilter = nullptr;
};
