#pragma once
#include "app/TProjectProperties.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;

// The project properties dialog "Свойства проекта": the file name, the comment, the
// server binding (shown) and the backup settings on "Общие", and counts and file facts
// on "Статистика".
class TProjectPropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    // HasPassword: the session holds a password, which the password box stands for
    // without showing it.
    TProjectPropertiesDialog(const TProjectProperties &properties, const TProjectStatistics &statistics,
                             bool HasPassword = false, QWidget *parent = nullptr);

    // The values as the controls hold them; the day count is 0 when its box is
    // unchecked or the field holds no number; the server address gets its "/".
    TProjectProperties Properties() const;
    // Whether the binding, the address, the login or the password was changed.
    bool BindingChanged() const;
    // The password typed; empty when the box was not edited (the held one stays).
    QString Password() const;
    void ClearPassword();
    // Whether the controls differ from what the dialog was opened with.
    bool IsChanged() const { return !(Properties() == FOriginal); }

    // Picks a folder for the backups; empty when cancelled. The standard folder picker
    // unless replaced.
    std::function<QString(const QString &initial)> BrowseFolder;

    // The statistics lines, "name|value".
    QStringList StatisticsLines() const;

    QLineEdit *FileNameEdit() const { return FFileName; }
    QPlainTextEdit *CommentEdit() const { return FComment; }
    QCheckBox *BindingCheck() const { return FBinding; }
    QLineEdit *ServerAdressEdit() const { return FServerAdress; }
    QLineEdit *ServerLoginEdit() const { return FServerLogin; }
    QLineEdit *PasswordEdit() const { return FPassword; }
    QCheckBox *BackUpOnSaveCheck() const { return FBackUpOnSave; }
    QGroupBox *BackUpGroup() const { return FBackUpGroup; }
    QLineEdit *BackUpFolderEdit() const { return FBackUpFolder; }
    QToolButton *BrowseButton() const { return FBrowse; }
    QCheckBox *DelOldCheck() const { return FDelOld; }
    QLineEdit *DelOldEdit() const { return FDelOldDays; }

private:
    QWidget *MakeGeneral(const TProjectStatistics &statistics);
    QWidget *MakeStatistics(const TProjectStatistics &statistics);
    void UpdateEnabled();

    TProjectProperties FOriginal;
    QLineEdit *FFileName = nullptr;
    QPlainTextEdit *FComment = nullptr;
    QCheckBox *FBinding = nullptr;
    QGroupBox *FServerGroup = nullptr;
    QLineEdit *FServerAdress = nullptr;
    QLineEdit *FServerLogin = nullptr;
    QLineEdit *FPassword = nullptr;
    QCheckBox *FBackUpOnSave = nullptr;
    QGroupBox *FBackUpGroup = nullptr;
    QLineEdit *FBackUpFolder = nullptr;
    QToolButton *FBrowse = nullptr;
    QCheckBox *FDelOld = nullptr;
    QLineEdit *FDelOldDays = nullptr;
    QTreeWidget *FStatistics = nullptr;
    bool FPasswordEdited = false;
};
