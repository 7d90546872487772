#pragma once
#include "netinfo/TWizDlgHost.h"

#include "netinfo/WizardParts.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TFilterEditor;
class TNLSQVisualizator;
class TNLServerCoonnectionManager;

// "Мастер импорта с сервера NodeLedger": a filter, the records it selects, a template,
// and one copy of the template per ticked record on a map, bound to its name.
class TNLQDlg : public QDialog
{
    Q_OBJECT
public:
    TNLQDlg(TWizDlgHost Host, TNLServerCoonnectionManager &Manager, QWidget *Parent = nullptr);

    static QStringList QueryColumns();

    int Page() const;
    QPushButton *BackButton() const { return FBack; }
    QPushButton *NextButton() const { return FNext; }
    TFilterEditor *Editor() const { return FEditor; }
    TNLSQVisualizator *View() const { return FView; }
    QListWidget *TemplateList() const { return FTarget.Templates; }
    QCheckBox *ActivePageBox() const { return FTarget.ToActive; }

    void Next();
    void Back();
    // Places the ticked records; the number of objects placed.
    int AddObjects();

    // Shown instead of the system message boxes when set (tests).
    std::function<int(const QString &caption, const QString &text, int icon, int buttons)> AskHook;

private:
    QWidget *CreateWelcomePage();
    QWidget *CreateFilterPage();
    QWidget *CreateQueryPage();
    QWidget *CreateAddPage();
    void ShowPage(int Page);
    void ListArrived();
    void UpdateNext();
    int Ask(const QString &Caption, const QString &Text, int Icon, int Buttons);

    TWizDlgHost FHost;
    TNLServerCoonnectionManager &FManager;
    QStackedWidget *FPages;
    QPushButton *FBack;
    QPushButton *FNext;
    QPushButton *FCancel;
    TFilterEditor *FEditor = nullptr;
    TNLSQVisualizator *FView = nullptr;
    wizardparts::TTargetChoice FTarget{};
};

// The window's "Импорт хостов из базы NodeLedger": the wizard, modal.
void OpenNlImport(QWidget *Parent, TWizDlgHost Host, TNLServerCoonnectionManager &Manager);
