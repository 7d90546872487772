#pragma once
#include "updater/UpdateVersionFile.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QUrl;
class TFileDlThread;
class TReleaseNotesView;
struct TFetchResult;

// What the dialog asks of the world around it; tests replace them.
struct TUpdaterHooks
{
    // The verified, saved package is to be installed once the program has closed
    // through its normal close query.
    std::function<void(const QString &Package)> InstallAfterClose;
    // Shows the saved package in the file manager.
    std::function<void(const QString &Package)> ShowFile;
    // Opens a link of the release notes.
    std::function<void(const QUrl &Url)> OpenUrl;
};

// "Обновления": asks the update server whether a newer version exists, shows its
// release notes, downloads the package and, after its signature and hash have been
// checked, saves it and hands it to the system's installer. One instance at most.
class TOnLineUpdaterDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOnLineUpdaterDlg(QWidget *MainWindow);
    ~TOnLineUpdaterDlg() override;

    // The one instance, or none.
    static TOnLineUpdaterDlg *Instance();

    // Forgets the current check and, unless a download is running, starts a new one.
    void StartVersionCheck();
    // "Загрузить обновление".
    void Download();
    // "Отмена": forgets both threads and closes.
    void Cancel();

    bool CheckComplite() const { return FCheckComplite; }
    bool AllowUpdate() const { return FAllowUpdate; }
    bool Downloading() const { return FFileDl != nullptr; }
    bool Checking() const { return FVersionCheck != nullptr; }
    QString NewVersion() const { return FNewVersion; }
    QString PrefDlFolder() const { return FPrefDlFolder; }
    TUpdaterHooks &Hooks() { return FHooks; }

    static QString CheckErrorText();
    static QString DownloadErrorText();
    static QString UpToDateText();
    static QString CheckingText();

protected:
    void done(int result) override;

private:
    void BuildLayout();
    QWidget *BuildHeader();
    void SetNotes(const QString &Html);
    void VersionCheckDone(TFileDlThread *Thread, const TFetchResult &Result);
    void ParseVersionFile(const QByteArray &Bytes, const QByteArray &Signature);
    void ShowOffer();
    void DownloadProgress(qint64 ContentLength, qint64 Bytes);
    void DownloadDone(TFileDlThread *Thread, const TFetchResult &Result);
    void SaveDownload(const QByteArray &Bytes);
    void SetFileDl(TFileDlThread *Thread);
    void LinkClicked(const QUrl &Url);
    void ChooseFolder();
    void StoreSettings();
    void InstallAfterProgramClosed(const QString &Package);

    struct TShared;
    std::shared_ptr<TShared> FShared;
    TFileDlThread *FVersionCheck = nullptr;
    TFileDlThread *FFileDl = nullptr;
    QString FNewVersion;
    QString FNewVersionDig;
    QString FDlUrl;
    QString FDlFileName;
    QString FDlSha256;
    bool FAllowUpdate = false;
    bool FCheckComplite = false;
    QString FPrefDlFolder;
    QPixmap FHeaderPMP;
    TUpdaterHooks FHooks;

    QLabel *FNewVersionLabel = nullptr;
    TReleaseNotesView *FNotes = nullptr;
    QLabel *FFolderLabel = nullptr;
    QLineEdit *FFolderEdit = nullptr;
    QToolButton *FFolderButton = nullptr;
    QLabel *FSizeText = nullptr;
    QProgressBar *FProgress = nullptr;
    QCheckBox *FAutoInstall = nullptr;
    QPushButton *FDownloadButton = nullptr;
    QPushButton *FCancelButton = nullptr;
};

// Opens the check: with Show, the dialog is shown and brought forward; without it a
// new dialog stays hidden (the silent check at start). Returns the one instance.
TOnLineUpdaterDlg *StartUpdateCheck(bool Show, QWidget *MainWindow);
