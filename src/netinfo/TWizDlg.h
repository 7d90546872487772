#pragma once
#include "TScanProber.h"
#include "TWizDlgHost.h"
#include "WizardParts.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TScanThread;

// "Мастер сканирования сети": a range of addresses, the scan, the choice of the
// nodes found, and their placing on a map from a template.
class TWizDlg : public QDialog
{
public:
    // Ranges above this many addresses are scanned only after the user agrees.
    static constexpr quint64 kConfirmAbove = 65536;

    explicit TWizDlg(TWizDlgHost host, QWidget *parent = nullptr);
    ~TWizDlg() override;

    // Pages 0..3 and the controls the tests drive.
    int Page() const;
    QLineEdit *StartAddress() const { return FStart; }
    QLineEdit *EndAddress() const { return FEnd; }
    QPushButton *BackButton() const { return FBack; }
    QPushButton *NextButton() const { return FNext; }
    QPushButton *CancelButton() const { return FCancel; }
    QTreeWidget *Results() const { return FResults; }
    QProgressBar *Progress() const { return FProgress; }
    QListWidget *TemplateList() const { return FTarget.Templates; }
    QCheckBox *ActivePageBox() const { return FTarget.ToActive; }
    QCheckBox *UseIpBox() const { return FUseIp; }
    QCheckBox *NoNameBox() const { return FAddNoName; }
    QCheckBox *OfflineNamedBox() const { return FAddOfflineNamed; }
    QCheckBox *UncheckKnownBox() const { return FUncheckKnown; }
    bool Scanning() const { return FScan != nullptr; }
    // The echo time-out of each address (5000 ms; tests shorten it).
    void SetTimeoutMs(int ms) { FTimeoutMs = ms; }

    void StartScan();
    void AddObjects();

    // Shown instead of the system message boxes when set (tests).
    std::function<int(const QString &caption, const QString &text, int icon, int buttons)> AskHook;

protected:
    void reject() override;
    // Closing the window during a scan stops it and closes.
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *CreateWelcomePage();
    QWidget *CreateRangePage();
    QWidget *CreateScanPage();
    QWidget *CreateAddPage();
    void GoNext();
    void GoBack();
    void ShowPage(int page);
    void UpdateButtons();
    void AddRow(const TScanResult &result);
    void ScanEnded(const QString &error);
    bool OnActiveMap(const QString &name, const QString &ip) const;
    bool AnyChecked() const;
    int Ask(const QString &caption, const QString &text, int icon, int buttons);

    TWizDlgHost FHost;
    QStackedWidget *FPages = nullptr;
    QPushButton *FBack = nullptr;
    QPushButton *FNext = nullptr;
    QPushButton *FCancel = nullptr;
    QLineEdit *FStart = nullptr;
    QLineEdit *FEnd = nullptr;
    QCheckBox *FAddNoName = nullptr;
    QCheckBox *FAddOfflineNamed = nullptr;
    QCheckBox *FUncheckKnown = nullptr;
    QTreeWidget *FResults = nullptr;
    QProgressBar *FProgress = nullptr;
    QLabel *FScanNote = nullptr;
    wizardparts::TTargetChoice FTarget{};
    QCheckBox *FUseIp = nullptr;
    // The running scan (a TScanThread), gone once it ends.
    QPointer<QObject> FScan;
    void CancelScan();
    quint32 FFirst = 0;
    quint32 FLast = 0;
    int FTimeoutMs = 5000;
};
