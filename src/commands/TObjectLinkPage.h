#pragma once
#include "commands/TCommandFieldMenu.h"

#include <QList>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TExecList;
class TFileExec;
class TUserMenuBuilder;
struct TShellHooks;

// The page "Ссылка" of the object properties window: the command an object runs when
// it is clicked in view mode, edited field by field and kept as the command's short
// form. A link the fields cannot show whole (not a short form) stays as stored until
// the user changes something on the page.
class TObjectLinkPage : public QWidget
{
    Q_OBJECT
public:
    struct TContext
    {
        // The window's public actions: ":" commands and the chooser's built-in page.
        QList<QAction *> Actions;
        const TExecList *Commands = nullptr;
        const TUserMenuBuilder *Builder = nullptr;
        TCommandFieldMenu::TMaps Maps;
        // Picks the class of a window on the desktop and gives it to the callback
        // (empty when cancelled); absent where windows cannot be captured.
        std::function<void(QWidget *Parent, std::function<void(const QString &)> Done)> PickWindowClass;
    };

    TObjectLinkPage(TShellHooks &Hooks, TContext Context, QWidget *Parent = nullptr);

    void SetLink(const QString &Link);
    // The link to store: the short form built from the fields, the stored one while
    // nothing on the page changed, empty while the link box is unchecked.
    QString Link() const;

    void Fill(const TFileExec &Exec);
    void Build(TFileExec &Exec) const;
    void Clear();
    // "Выбрать из списка": true when a command was chosen and copied in.
    bool ChooseFromList();
    // Appends a window class to the class field, "," between names.
    void AddWindowClass(const QString &Name);

    QCheckBox *LinkCheck() const { return FLinkCheck; }
    QLineEdit *CommandEdit() const { return FCommand; }
    QLineEdit *ParamEdit() const { return FParam; }
    QLabel *ParamLabel() const { return FParamLabel; }
    QCheckBox *TabCheck() const { return FTab; }
    QLineEdit *ClassEdit() const { return FClasses; }
    QToolButton *CaptureButton() const { return FCapture; }
    QCheckBox *RedirCheck() const { return FRedir; }
    QCheckBox *CmdCheck() const { return FCmd; }
    QRadioButton *ShowButton(int Index) const { return FShow[Index]; }
    QCheckBox *AskCheck() const { return FAsk; }
    QLineEdit *QuestionEdit() const { return FQuestion; }
    QPushButton *ChooseButton() const { return FChoose; }
    QPushButton *ClearButton() const { return FClear; }

private:
    void Build();
    void Browse();
    void CaptureClicked();
    void UpdateEnabled();
    QAction *ActionOf(const QString &Command) const;

    TShellHooks &FHooks;
    TContext FContext;
    QString FStored;
    QString FStoredBuilt;
    bool FFilling = false;
    bool FTouched = false;

    QCheckBox *FLinkCheck = nullptr;
    QWidget *FGroup = nullptr;
    QLineEdit *FCommand = nullptr;
    QToolButton *FBrowse = nullptr;
    QPushButton *FChoose = nullptr;
    QPushButton *FClear = nullptr;
    QLabel *FParamLabel = nullptr;
    QLineEdit *FParam = nullptr;
    QCheckBox *FTab = nullptr;
    QLineEdit *FClasses = nullptr;
    QToolButton *FCapture = nullptr;
    QCheckBox *FRedir = nullptr;
    QCheckBox *FCmd = nullptr;
    QWidget *FShowGroup = nullptr;
    QRadioButton *FShow[3] = {};
    QCheckBox *FAsk = nullptr;
    QLineEdit *FQuestion = nullptr;
};
