#pragma once
#include "commands/TCommandFieldMenu.h"

#include <QDialog>

#include <functional>

class QAction;
class QCheckBox;
class QKeySequenceEdit;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TExecList;
class TFileExec;

// "Команды и приложения": the user's command list and the fields of the selected
// command. Every change is written to the command at once.
class TCommandListDialog : public QDialog
{
    Q_OBJECT
public:
    TCommandListDialog(TExecList &List, QList<QAction *> Actions, TCommandFieldMenu::TMaps Maps,
                       QWidget *Parent = nullptr);

    QListWidget *CommandList() const { return FList; }
    // Adds a command made from the public action (title, hint, image, ":" + name).
    TFileExec *AddAction(const QAction &Action);
    TFileExec *AddCommand();
    void DeleteSelected();
    // Merges a command-list file; false with a message shown when it is not one.
    bool MergeFile(const QString &FileName);
    bool SaveFile(const QString &FileName);

private:
    void BuildFields();
    void FillList();
    void ShowSelected();
    TFileExec *Selected() const;
    void Edited(const std::function<void(TFileExec &)> &Change, bool CommandText = false);
    void UpdateEnabled();

    TExecList &FExecList;
    QList<QAction *> FActions;
    TCommandFieldMenu::TMaps FMaps;
    bool FLoading = false;
    QListWidget *FList = nullptr;
    QLineEdit *FTitle = nullptr;
    QLineEdit *FDescription = nullptr;
    QLineEdit *FCommand = nullptr;
    QLineEdit *FParam = nullptr;
    QCheckBox *FTabRedirect = nullptr;
    QLineEdit *FCapClasses = nullptr;
    QCheckBox *FConsoleRedir = nullptr;
    QCheckBox *FRunFromCMD = nullptr;
    QKeySequenceEdit *FHotKey = nullptr;
    QRadioButton *FShow[3] = {};
    QCheckBox *FShowUserQuery = nullptr;
    QLineEdit *FUserQuery = nullptr;
    QLineEdit *FIconFile = nullptr;
    QWidget *FFields = nullptr;
};
