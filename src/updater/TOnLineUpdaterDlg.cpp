/*
 * Implements the update dialog around two worker threads: a version check whose signed answer
 * decides whether a download is offered, and a package download whose bytes are hash-checked
 * before being saved and handed on. The dialog knows the current thread of each kind by pointer
 * (FVersionCheck, FFileDl) and ignores any result from a thread it has since dropped, so clearing
 * a pointer is how a thread is abandoned. TShared is also held by the download callbacks; it lets
 * the worker ask under a mutex whether it is still wanted, and lets late callbacks find the dialog
 * gone. Effects on the outside world go through FHooks. Settings are read in the constructor and
 * written whenever the dialog is done.
 */
#include "updater/TOnLineUpdaterDlg.h"

#include "core/TSConf.h"
#include "updater/SizeText.h"
#include "updater/TFileDlThread.h"
#include "updater/TReleaseNotesView.h"
#include "updater/TUpdateInstaller.h"
#include "updater/TVersionCheckThread.h"
#include "updater/UpdateServer.h"
#include "updater/UpdateSignature.h"
#include "widgets/DesktopShell.h"
#include "widgets/FolderPicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

// Kept at file scope because Q_INIT_RESOURCE cannot be used inside a namespace; it registers the
// updater resource file that holds the header picture.
static void InitUpdaterResources()
{
    Q_INIT_RESOURCE(updater);
}

namespace {

// A package bigger than this is not one of ours.
constexpr qint64 kMaxPackage = qint64(1) << 30;

// Set by the constructor and cleared by the destructor only while it still points at that object.
TOnLineUpdaterDlg *gInstance = nullptr;

QString DefaultDlFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the application data folder when the system names no documents folder; the
    // result can still be empty.
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return folder;
}

QString WithSlash(QString folder)
{
    // Lets the file name be appended directly; an empty folder becomes "/".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

// The worker asks, under the lock, whether it is still the download the dialog waits
// for; the dialog pointer itself is touched on the main thread only.
struct TOnLineUpdaterDlg::TShared
{
    QMutex Lock;
    // Mirrors FFileDl for the worker thread and is written only through SetFileDl, under Lock.
    TFileDlThread *FileDl = nullptr;
    // Becomes null when the dialog is destroyed, so callbacks that outlive it do nothing.
    QPointer<TOnLineUpdaterDlg> Dialog;
};

TOnLineUpdaterDlg::TOnLineUpdaterDlg(QWidget *MainWindow)
    : QDialog(MainWindow), FShared(std::make_shared<TShared>())
{
    InitUpdaterResources();
    gInstance = this;
    FShared->Dialog = this;
    setObjectName(QStringLiteral("TOnLineUpdaterDlg"));
    setWindowTitle(QStringLiteral("Обновления"));
    setModal(false);
    // The header picture is rendered once from SVG into a transparent 48×48 pixmap that
    // BuildHeader then shows.
    QSvgRenderer header(QStringLiteral(":/updater/onlineupd.svg"));
    FHeaderPMP = QPixmap(48, 48);
    FHeaderPMP.fill(Qt::transparent);
    QPainter painter(&FHeaderPMP);
    header.render(&painter);
    painter.end();

    // Default hooks; tests may replace them through Hooks() after construction.
    FHooks.InstallAfterClose = [this](const QString &package) { InstallAfterProgramClosed(package); };
    FHooks.ShowFile = [](const QString &package) { ShowFileInExplorer(package); };
    FHooks.OpenUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    BuildLayout();

    TSConf &conf = TSConf::Instance();
    // Auto-install defaults to on; the folder default comes from DefaultDlFolder.
    FAutoInstall->setChecked(conf.GetValue(QStringLiteral("AutoInstallUpdates"), true));
    FPrefDlFolder = conf.GetValue(QStringLiteral("PrefDlFolder"), DefaultDlFolder());
    FFolderEdit->setText(FPrefDlFolder);
}

TOnLineUpdaterDlg::~TOnLineUpdaterDlg()
{
    // Clearing the shared download pointer makes a still-running worker get false from its next
    // progress call, which aborts its transfer.
    SetFileDl(nullptr);
    if (gInstance == this)
        gInstance = nullptr;
}

TOnLineUpdaterDlg *TOnLineUpdaterDlg::Instance()
{
    return gInstance;
}

QString TOnLineUpdaterDlg::CheckErrorText()
{
    return QStringLiteral("<b>Во время проверки обновления произошла ошибка!</b><br><a href=\"recheck\">Повторить попытку.</a>");
}

QString TOnLineUpdaterDlg::DownloadErrorText()
{
    return QStringLiteral("<b>Во время загрузки обновления произошла ошибка!</b><br><a href=\"recheck\">Повторить попытку.</a>");
}

QString TOnLineUpdaterDlg::UpToDateText()
{
    return QStringLiteral("<b>Вы используете самую новую версию программы.</b>");
}

QString TOnLineUpdaterDlg::CheckingText()
{
    return QStringLiteral("Выполняется поиск обновлений программы.....");
}

// ---------------------------------------------------------------------------------
// Layout

QWidget *TOnLineUpdaterDlg::BuildHeader()
{
    auto *header = new QWidget(this);
    auto *grid = new QGridLayout(header);
    auto *picture = new QLabel(header);
    picture->setPixmap(FHeaderPMP);
    grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    auto *title = new QLabel(QStringLiteral("Проверка обновлений программы"), header);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Ваша версия:"), header), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Korvane v1.0 beta 1"), header), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Доступное обновление:"), header), 2, 1);
    FNewVersionLabel = new QLabel(QStringLiteral("n/a"), header);
    FNewVersionLabel->setObjectName(QStringLiteral("NewVersion"));
    FNewVersionLabel->setTextFormat(Qt::PlainText);
    FNewVersionLabel->setFont(bold);
    grid->addWidget(FNewVersionLabel, 2, 2);
    grid->setHorizontalSpacing(20);
    grid->setColumnStretch(2, 1);
    return header;
}

void TOnLineUpdaterDlg::BuildLayout()
{
    auto *grid = new QGridLayout(this);
    grid->addWidget(BuildHeader(), 0, 0, 1, 3);
    FNotes = new TReleaseNotesView(this);
    FNotes->setObjectName(QStringLiteral("Notes"));
    FNotes->setMinimumSize(420, 220);
    connect(FNotes, &QTextBrowser::anchorClicked, this, &TOnLineUpdaterDlg::LinkClicked);
    grid->addWidget(FNotes, 1, 0, 1, 3);

    FFolderLabel = new QLabel(QStringLiteral("Сохранить инсталятор в"), this);
    FFolderEdit = new QLineEdit(this);
    FFolderEdit->setObjectName(QStringLiteral("PrefDlFolder"));
    FFolderButton = new QToolButton(this);
    FFolderButton->setText(QStringLiteral("..."));
    connect(FFolderButton, &QToolButton::clicked, this, &TOnLineUpdaterDlg::ChooseFolder);
    grid->addWidget(FFolderLabel, 2, 0);
    grid->addWidget(FFolderEdit, 2, 1);
    grid->addWidget(FFolderButton, 2, 2);
    FSizeText = new QLabel(this);
    FSizeText->setObjectName(QStringLiteral("SizeText"));
    FProgress = new QProgressBar(this);
    FProgress->setTextVisible(false);
    grid->addWidget(FSizeText, 3, 0);
    grid->addWidget(FProgress, 3, 1, 1, 2);

    FAutoInstall = new QCheckBox(QStringLiteral("Установить обновление по завершении загрузки"), this);
    FAutoInstall->setObjectName(QStringLiteral("AutoInstallUpdates"));
    grid->addWidget(FAutoInstall, 4, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FDownloadButton = new QPushButton(QStringLiteral("Загрузить обновление"), this);
    FDownloadButton->setObjectName(QStringLiteral("DownloadButton"));
    connect(FDownloadButton, &QPushButton::clicked, this, &TOnLineUpdaterDlg::Download);
    FCancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    connect(FCancelButton, &QPushButton::clicked, this, &TOnLineUpdaterDlg::Cancel);
    buttons->addWidget(FDownloadButton);
    buttons->addWidget(FCancelButton);
    grid->addLayout(buttons, 5, 0, 1, 3);
}

void TOnLineUpdaterDlg::SetNotes(const QString &Html)
{
    FNotes->setHtml(Html);
}

// ---------------------------------------------------------------------------------
// Version check

void TOnLineUpdaterDlg::StartVersionCheck()
{
    // Cleared first, so a result from an earlier check no longer matches and is ignored; while a
    // download runs the method stops here with no check pending.
    FVersionCheck = nullptr;
    if (FFileDl)
        return;
    FNewVersionLabel->setText(QStringLiteral("n/a"));
    SetNotes(CheckingText());
    QPointer<TOnLineUpdaterDlg> self(this);
    // The QPointer keeps a result that arrives after the dialog is destroyed from touching it.
    FVersionCheck = TVersionCheckThread::Create(
        UpdateServer::VersionFileAddress(), UpdateServer::SignatureAddress(),
        [self](TFileDlThread *thread, const TFetchResult &result) {
            if (self)
                self->VersionCheckDone(thread, result);
        });
    FVersionCheck->Begin();
    FProgress->hide();
    FSizeText->hide();
    FFolderLabel->show();
    FFolderEdit->show();
    FFolderButton->show();
    // Download stays disabled until a verified version file allows it.
    FDownloadButton->setEnabled(false);
    FAutoInstall->hide();
}

void TOnLineUpdaterDlg::VersionCheckDone(TFileDlThread *Thread, const TFetchResult &Result)
{
    // A result from a check the dialog has dropped is ignored.
    if (Thread != FVersionCheck)
        return;
    if (Result.Status == 200 && Result.Complete) {
        // The cast holds because FVersionCheck came from TVersionCheckThread::Create and Thread
        // equals it.
        ParseVersionFile(Thread->Stream(), static_cast<TVersionCheckThread *>(Thread)->Signature());
        return;
    }
    // Any other status, or a cut-off body, is reported as a check error and the check is
    // forgotten.
    SetNotes(CheckErrorText());
    FVersionCheck = nullptr;
}

void TOnLineUpdaterDlg::ParseVersionFile(const QByteArray &Bytes, const QByteArray &Signature)
{
    // Reset first so a failed verification leaves the download unavailable.
    FAllowUpdate = false;
    if (!UpdateSignature::Verify(Bytes, Signature, UpdateSignature::PublicKey())) {
        // An unsigned or tampered file says nothing that could be believed.
        SetNotes(CheckErrorText());
    } else {
        // Parsed only after the signature has been checked against the raw bytes.
        const TUpdateVersionFile file = TUpdateVersionFile::Parse(QString::fromUtf8(Bytes));
        FNewVersion = file.NewVersion;
        FNewVersionDig = file.NewVersionDig;
        FDlUrl = file.DlUrl;
        FDlFileName = file.DlFileName;
        FDlSha256 = file.Sha256;
        FNewVersionLabel->setText(FNewVersion);
        const bool newer = file.IsNewer();
        // A newer version is offered only with everything needed to fetch and check it.
        const bool usable = file.HasPlainFileName() && UpdateServer::IsWebAddress(FDlUrl) &&
                            UpdateSignature::IsSha256Text(FDlSha256);
        // Example: a newer version whose download address is not a web address gives newer true
        // and usable false, so the error text shows and Download does nothing.
        FAllowUpdate = newer && usable;
        if (!newer)
            SetNotes(UpToDateText());
        else if (!usable)
            SetNotes(CheckErrorText());
        else
            SetNotes(file.Notes);
    }
    ShowOffer();
    FVersionCheck = nullptr;
    // Set even when verification failed, so it says that a check ended, not that it succeeded.
    FCheckComplite = true;
}

void TOnLineUpdaterDlg::ShowOffer()
{
    FDownloadButton->setEnabled(FAllowUpdate);
    FFolderEdit->setEnabled(FAllowUpdate);
    FFolderButton->setEnabled(FAllowUpdate);
    FFolderLabel->setEnabled(FAllowUpdate);
    FAutoInstall->setVisible(FAllowUpdate);
}

// ---------------------------------------------------------------------------------
// Download

void TOnLineUpdaterDlg::SetFileDl(TFileDlThread *Thread)
{
    // FFileDl is read on the main thread only, and the copy in FShared is what the worker sees;
    // both are changed together here.
    FFileDl = Thread;
    QMutexLocker lock(&FShared->Lock);
    FShared->FileDl = Thread;
}

void TOnLineUpdaterDlg::Download()
{
    // Only one download at a time, and only after a check has allowed it.
    if (!FAllowUpdate || FFileDl)
        return;
    FVersionCheck = nullptr;
    // The callbacks capture the shared state rather than the dialog, so they stay valid after the
    // dialog is gone.
    const std::shared_ptr<TShared> shared = FShared;
    SetFileDl(TFileDlThread::Create(
        FDlUrl, kMaxPackage,
        [shared](TFileDlThread *thread, const TFetchResult &result) {
            if (shared->Dialog)
                shared->Dialog->DownloadDone(thread, result);
        },
        [shared](TFileDlThread *thread, qint64 length, qint64 bytes) {
            {
                // Under the lock, a worker the dialog has dropped gets false, which aborts its
                // transfer.
                QMutexLocker lock(&shared->Lock);
                if (shared->FileDl != thread)
                    return false;
            }
            // Queued to the thread object's own thread, the main thread, because widgets may only
            // be touched there; the dialog may have dropped this download again by then, hence the
            // second check.
            QMetaObject::invokeMethod(
                thread,
                [shared, thread, length, bytes] {
                    if (shared->Dialog && shared->Dialog->FFileDl == thread)
                        shared->Dialog->DownloadProgress(length, bytes);
                },
                Qt::QueuedConnection);
            return true;
        }));
    FFileDl->Begin();
    FFolderLabel->hide();
    FFolderEdit->hide();
    FFolderButton->hide();
    FSizeText->setText(QString());
    FSizeText->show();
    // An empty range shows the bar as a busy indicator until the first progress report.
    FProgress->setRange(0, 0);
    FProgress->show();
}

void TOnLineUpdaterDlg::DownloadProgress(qint64 ContentLength, qint64 Bytes)
{
    FSizeText->setText(SizeText(Bytes) + QStringLiteral(" / ") + SizeText(ContentLength));
    // Kilobytes keep the values within int; the 1 GiB cap is 1 048 576. An unknown length (0)
    // gives range 0–0, the busy indicator, with a value of 0.
    FProgress->setRange(0, int(ContentLength / 1024));
    // Clamped so a body longer than announced never overfills the bar.
    FProgress->setValue(int(qMin(Bytes, ContentLength) / 1024));
    FProgress->show();
    FFolderLabel->hide();
    FFolderEdit->hide();
    FFolderButton->hide();
    FAutoInstall->hide();
    FDownloadButton->setEnabled(false);
}

void TOnLineUpdaterDlg::DownloadDone(TFileDlThread *Thread, const TFetchResult &Result)
{
    if (Thread != FFileDl)
        return;
    // Nothing is saved, let alone installed, unless it is exactly what the signed
    // version file names.
    if (Result.Status != 200 || !Result.Complete || !UpdateSignature::HashMatches(Thread->Stream(), FDlSha256)) {
        SetNotes(DownloadErrorText());
        SetFileDl(nullptr);
        return;
    }
    // A fresh version check follows whether or not saving succeeded.
    SaveDownload(Thread->Stream());
    SetFileDl(nullptr);
    StartVersionCheck();
}

void TOnLineUpdaterDlg::SaveDownload(const QByteArray &Bytes)
{
    // The folder is read from the edit at save time, so a change made during the download counts.
    FPrefDlFolder = WithSlash(FFolderEdit->text().trimmed());
    // If the folder cannot be made or the file cannot be written, nothing is reported and the
    // dialog stays open.
    if (!QDir().mkpath(FPrefDlFolder))
        return;
    const QString package = FPrefDlFolder + FDlFileName;
    // QSaveFile writes to a temporary file and only commit puts it at the package path, so a
    // failed write leaves no partial package there.
    QSaveFile file(package);
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size() || !file.commit())
        return;
    if (FAutoInstall->isChecked())
        FHooks.InstallAfterClose(package);
    else
        FHooks.ShowFile(package);
    close();
}

void TOnLineUpdaterDlg::InstallAfterProgramClosed(const QString &Package)
{
    QWidget *mainWindow = parentWidget();
    // After the dialog's own steps: the helper waits for this process, then the main
    // window closes the normal way; a close the user cancels cancels the hand-over.
    QTimer::singleShot(0, qApp, [Package, mainWindow = QPointer<QWidget>(mainWindow)] {
        QProcess *helper = TUpdateInstaller::HandOverAfterExit(Package, QCoreApplication::applicationPid(), qApp);
        if (!helper)
            return;
        // No main window left counts as closed.
        const bool closed = mainWindow ? mainWindow->close() : true;
        if (!closed) {
            // The program stays open, so the waiting helper is ended before it can start the
            // installer.
            helper->kill();
            helper->waitForFinished(1000);
            helper->deleteLater();
        }
    });
}

// ---------------------------------------------------------------------------------
// Buttons, links, settings

void TOnLineUpdaterDlg::Cancel()
{
    // Both pointers are dropped, so late results are ignored and the worker's next progress call
    // ends its transfer.
    FVersionCheck = nullptr;
    SetFileDl(nullptr);
    close();
}

void TOnLineUpdaterDlg::LinkClicked(const QUrl &Url)
{
    // The error texts link to "recheck" to start a new check.
    if (Url.toString() == QLatin1String("recheck")) {
        StartVersionCheck();
        return;
    }
    // Other links open only when they are web addresses or mailto; the rest are ignored.
    if (UpdateServer::IsWebAddress(Url.toString()) || Url.scheme() == QLatin1String("mailto"))
        FHooks.OpenUrl(Url);
}

void TOnLineUpdaterDlg::ChooseFolder()
{
    const QString folder =
        BrowseForFolder(QStringLiteral("Выбор каталога для для загрузки инсталятора"), 0, FFolderEdit->text(), this);
    // An empty result leaves the edit as it was.
    if (!folder.isEmpty())
        FFolderEdit->setText(folder);
}

void TOnLineUpdaterDlg::StoreSettings()
{
    TSConf &conf = TSConf::Instance();
    conf.SetValue(QStringLiteral("AutoInstallUpdates"), FAutoInstall->isChecked());
    // A blank edit keeps the previous folder rather than storing an empty one.
    if (!FFolderEdit->text().trimmed().isEmpty())
        FPrefDlFolder = FFolderEdit->text().trimmed();
    conf.SetValue(QStringLiteral("PrefDlFolder"), FPrefDlFolder);
}

void TOnLineUpdaterDlg::done(int result)
{
    // accept and reject both end here, so settings are stored however the dialog is dismissed
    // through them.
    StoreSettings();
    QDialog::done(result);
}

TOnLineUpdaterDlg *StartUpdateCheck(bool Show, QWidget *MainWindow)
{
    // A dialog that already exists is shown before its check restarts, and a new one only after
    // its check has started. Without Show an existing dialog keeps its visibility but still starts
    // a new check.
    TOnLineUpdaterDlg *dialog = TOnLineUpdaterDlg::Instance();
    const bool created = dialog == nullptr;
    if (created)
        dialog = new TOnLineUpdaterDlg(MainWindow);
    if (!created && Show) {
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    }
    dialog->StartVersionCheck();
    if (created && Show)
        dialog->show();
    return dialog;
}
