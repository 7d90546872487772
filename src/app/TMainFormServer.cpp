/*
 * Connects the main window to a NodeLedger server session through a connection manager it owns, a
 * map host backed by the window, and a binding between the two. Four project events decide whether
 * and how to log in: ProjectRead, ProjectCleared, NewProjectFromServer and ApplyBinding. Before a
 * login is sent to any server, TransportAllowed checks the address and asks the user's consent.
 * The sets FTrustedServers and FDeclinedServers keep the answers for the rest of the run. Editing
 * a published map first takes a server lock and frees it when edit mode ends, and BeforeSave
 * uploads changed published maps before the file is written.
 */
#include "app/TMainFormServer.h"

#include "app/TKorvaneMainForm.h"
#include "app/TWindowMapHost.h"
#include "core/EKorvaneError.h"
#include "core/TextUtils.h"
#include "core/TValueList.h"
#include "editor/TGObjEditor.h"
#include "platform/SecretStore.h"
#include "project/TProject.h"
#include "server/ServerAddress.h"
#include "server/ServerLockReply.h"
#include "server/TAuthForm.h"
#include "server/TNLServerCoonnectionManager.h"
#include "server/TNLServerMapData.h"
#include "server/TServerMapsBinding.h"
#include "server/TTransferStatus.h"
#include "server/WipeText.h"

namespace {
// Request identifier passed with every lock request.
const int kLockReply = 1025;
const QString kLockCaption = QStringLiteral("Ошибка блокировки схемы");
} // namespace

// FBinding takes references to FManager and FHost, so both must be built before it; the member
// order in the header ensures this.
TMainFormServer::TMainFormServer(TKorvaneMainForm &Form)
    : FForm(Form), FManager(std::make_unique<TNLServerCoonnectionManager>()),
      FHost(std::make_unique<TWindowMapHost>(Form)), FBinding(std::make_unique<TServerMapsBinding>(*FManager, *FHost))
{
    using M = TNLServerCoonnectionManager;
    // A failed authentication opens a login dialog. The callback may change Login, Password and
    // Url in place before the manager retries.
    FManager->OnAuthError = [this](M *, const QString &Error, QString &Login, QString &Password, QString &Url) {
        return AuthError(Error, Login, Password, Url);
    };
    // One handler serves both uploads and downloads. It restarts FLastProgress, which State uses
    // to report a transfer for one second after the last progress, and it forwards progress to the
    // transfer window while one is open.
    const auto progress = [this](M *, const TTransferProcessInfoData &Info) {
        FLastProgress.start();
        FLastAction = Info.FCurrentAction;
        if (FTransferWindow)
            FTransferWindow->Progress(Info);
        FForm.UpdateStatusBar();
    };
    FManager->OnUploadProgress = progress;
    FManager->OnDownloadProgress = progress;
    // A finish closes the window only when it comes from the transfer that UploadMaps started;
    // finishes from other threads are ignored here.
    FManager->OnTransferFinish = [this](M *, QThread *Thread, bool Success) {
        if (FTransferWindow && Thread == FTransfer)
            FTransferWindow->Finish(Success);
    };
    connect(FManager.get(), &TNLServerCoonnectionManager::StateChanged, this, [this] { FForm.UpdateStatusBar(); });
}

TMainFormServer::~TMainFormServer() = default;

QMessageBox::StandardButton TMainFormServer::Ask(QMessageBox::Icon Icon, const QString &Caption,
                                                 const QString &Text, QMessageBox::StandardButtons Buttons)
{
    return FForm.Hooks().Ask(&FForm, Icon, Caption, Text, Buttons);
}

TConnectionState TMainFormServer::State() const
{
    TConnectionState s;
    s.Bound = FManager->Enablied();
    // Transferring is true only while the last progress report is under 1000 ms old: a report 300
    // ms ago counts, one 1.5 s ago does not.
    s.Transferring = FLastProgress.isValid() && FLastProgress.elapsed() < 1000;
    s.OnLine = FManager->OnLine();
    s.OffLineMode = FManager->OffLineMode();
    s.Server = FManager->NLServerURL();
    s.UserName = FManager->CurUser().Items(QStringLiteral("dname"));
    s.LastSocketError = FManager->LastSoketError();
    s.TransferAction = FLastAction;
    return s;
}

bool TMainFormServer::TransportAllowed(const QString &Url)
{
    // Secure and loopback addresses always pass. An address the parser cannot use is refused with
    // a message. A plain remote http address falls through to the consent check below.
    switch (ServerAddress::Transport(Url)) {
    case ServerAddress::ttSecure:
    case ServerAddress::ttLoopback:
        return true;
    case ServerAddress::ttUnusable:
        Ask(QMessageBox::Warning, QStringLiteral("Ошибка подключения"),
            QStringLiteral("Адрес сервера должен начинаться с https:// или http://:\n") + Url, QMessageBox::Ok);
        return false;
    case ServerAddress::ttPlainRemote:
        break;
    }
    if (FManager->Limits().AllowPlainRemote)
        return true;
    if (Ask(QMessageBox::Warning, QStringLiteral("Подключение без шифрования"),
            QStringLiteral("Сервер %1 указан с http:// — логин и пароль будут переданы по сети без шифрования.\n"
                           "Подключиться всё равно?")
                .arg(Url),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    // After one yes, AllowPlainRemote is set in the manager's limits, which are not kept per
    // address, so later plain-http servers pass without asking.
    TServerLimits limits = FManager->Limits();
    limits.AllowPlainRemote = true;
    FManager->SetLimits(limits);
    return true;
}

TErrorAction TMainFormServer::AuthError(const QString &Error, QString &Login, QString &Password, QString &Url)
{
    // The dialog opens filled with the failing values. A retry needs the dialog accepted and an
    // allowed transport for the address entered.
    TAuthForm dialog(TAuthForm::amAuthError, Error, &FForm);
    dialog.SetValues(Url, Login, Password);
    const bool retry = FForm.Hooks().Exec(dialog) == QDialog::Accepted && TransportAllowed(dialog.Url());
    if (retry) {
        Url = dialog.Url();
        Login = dialog.Login();
        Password = dialog.Password();
        // A server the user just entered credentials for counts as trusted, so ProjectRead does
        // not ask about it again this run.
        FTrustedServers << Url;
        if (dialog.Remember())
            RememberPassword(Url, Login, Password);
    }
    // The dialog's password is cleared on both paths; when retrying it has already been copied
    // out.
    dialog.ClearPassword();
    if (!retry)
        return aAbort;
    // The project keeps the new address and login, never the password.
    FForm.Project().SetServerAdress(Url);
    FForm.Project().SetServerLogin(Login);
    return aRetry;
}

void TMainFormServer::ProjectRead()
{
    const TProject &p = FForm.Project();
    // ReadBinding runs even for an unbound project so the manager takes its state. The consent
    // questions only follow for a bound project.
    FManager->ReadBinding(p.ServerBinding(), p.ServerAdress(), p.ServerLogin());
    if (!p.ServerBinding())
        return;
    // A file may name any server: nothing is sent to it before the user agreed once.
    if (FDeclinedServers.contains(p.ServerAdress())) {
        // A declined server is not asked about again this run; the manager just goes offline.
        FManager->SetOffLineMode(true);
        return;
    }
    // Consent needs both a yes and an allowed transport. Failing either records the server as
    // declined and switches to offline work.
    if (!FTrustedServers.contains(p.ServerAdress())) {
        if (Ask(QMessageBox::Question, QStringLiteral("Подключение к серверу NodeLedger"),
                QStringLiteral("Проект связан с сервером NodeLedger:\n%1\nПользователь: %2\n\nПодключиться к этому "
                               "серверу?")
                    .arg(p.ServerAdress(), p.ServerLogin()),
                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes ||
            !TransportAllowed(p.ServerAdress())) {
            FDeclinedServers << p.ServerAdress();
            FManager->SetOffLineMode(true);
            return;
        }
        FTrustedServers << p.ServerAdress();
    }
    // A password the user asked to remember comes from the desktop's secret store;
    // without one the login fails and its dialog asks.
    QByteArray stored = platform::SecretStore::ServerPassword(p.ServerAdress(), p.ServerLogin());
    QString password = QString::fromUtf8(stored);
    // The byte copy is zeroed right after conversion, and the string copy is wiped after DoLogin,
    // so these buffers do not keep the password.
    stored.fill('\0');
    FManager->DoLogin(p.ServerLogin(), password, p.ServerAdress());
    WipeText(password);
}

void TMainFormServer::RememberPassword(const QString &Url, const QString &Login, const QString &Password)
{
    // The UTF-8 copy given to the secret store is zeroed whether storing worked or not. A failure
    // is only reported.
    QByteArray bytes = Password.toUtf8();
    QString error;
    if (!platform::SecretStore::StoreServerPassword(Url, Login, bytes, error))
        Ask(QMessageBox::Warning, QStringLiteral("Пароль не сохранён"),
            QStringLiteral("Пароль не удалось сохранить в хранилище паролей рабочего стола:\n") + error,
            QMessageBox::Ok);
    bytes.fill('\0');
}

void TMainFormServer::ProjectCleared()
{
    // Disconnecting, disabling and then logging in with empty values leaves the manager with no
    // server, user or password from the old project.
    FManager->Disconect();
    FManager->SetEnablied(false);
    FManager->DoLogin(QString(), QString(), QString());
}

void TMainFormServer::NewProjectFromServer()
{
    // The dialog starts from the manager's current server and login with an empty password. A
    // cancelled dialog or a refused transport changes nothing.
    TAuthForm dialog(TAuthForm::amConnect, QString(), &FForm);
    dialog.SetValues(FManager->NLServerURL(), FManager->Login(), QString());
    if (FForm.Hooks().Exec(dialog) != QDialog::Accepted || !TransportAllowed(dialog.Url()))
        return;
    const QString url = dialog.Url(), login = dialog.Login();
    // The password is copied out before the dialog clears its own copy.
    QString password = dialog.Password();
    dialog.ClearPassword();
    if (dialog.Remember())
        RememberPassword(url, login, password);
    // mCreate may ask about the current project; if mSave is still enabled afterwards, no new
    // project was created.
    FForm.mCreate();
    if (FForm.PublicAction(QStringLiteral("mSave"))->isEnabled()) {
        WipeText(password);
        return; // the user kept the changed project
    }
    // The new project is bound to the server, and the server is marked trusted so ProjectRead does
    // not ask about it.
    FTrustedServers << url;
    FForm.Project().SetServerBinding(true);
    FForm.Project().SetServerAdress(url);
    FForm.Project().SetServerLogin(login);
    // The manager is disconnected and disabled, taken out of offline mode, then enabled again, so
    // the login starts on a new online connection to the new server.
    FManager->Disconect();
    FManager->SetEnablied(false);
    FManager->SetOffLineMode(false);
    FManager->SetEnablied(true);
    FManager->DoLogin(login, password, url);
    WipeText(password);
}

void TMainFormServer::ApplyBinding(bool Enabled, const QString &Url, const QString &Login, const QString &Password)
{
    // The project takes the new values before anything is checked, so they stay even if the
    // transport is refused or the binding is switched off.
    TProject &project = FForm.Project();
    project.SetServerBinding(Enabled);
    project.SetServerAdress(Url);
    project.SetServerLogin(Login);
    if (!Enabled) {
        ProjectCleared();
        FForm.UpdateStatusBar();
        return;
    }
    // With a refused transport the manager still learns the binding but stays offline, so nothing
    // is sent to that address.
    if (!TransportAllowed(Url)) {
        FManager->ReadBinding(true, Url, Login);
        FManager->SetOffLineMode(true);
        return;
    }
    // Accepting here undoes an earlier decline from ProjectRead in this run.
    FTrustedServers << Url;
    FDeclinedServers.remove(Url);
    FManager->SetOffLineMode(false);
    FManager->SetEnablied(true);
    // An empty password means the session's current password is reused through
    // DoLoginKeepingPassword.
    if (Password.isEmpty())
        FManager->DoLoginKeepingPassword(Login, Url);
    else
        FManager->DoLogin(Login, Password, Url);
}

bool TMainFormServer::ModeChangeAllowed(TGObjEditor *Map, bool ReadOnly)
{
    // Unpublished maps change mode freely. Entering edit mode on a published map needs the server
    // lock.
    if (!Map || !Map->IsPublished())
        return true;
    if (!ReadOnly)
        return LockMap(Map);
    // Leaving edit mode with unsaved changes asks to save. Any answer but Yes keeps edit mode, and
    // so does a save that leaves the map changed. A successful save ends the loop, so the body
    // runs at most once.
    while (Map->IsChanged()) {
        if (Ask(QMessageBox::Warning, QStringLiteral("Сохранение проекта"),
                QStringLiteral("Для завершения редактирования опубликованной карты необходимо сохранить проект.\r\n"
                               "Сохранить проект сейчас?"),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Yes)
            return false;
        FForm.mSave();
        if (Map->IsChanged())
            return false; // the save did not happen
    }
    // The lock is released only once the map has no unsaved changes.
    UnLockMap(Map->GUID());
    return true;
}

bool TMainFormServer::LockMap(TGObjEditor *Map)
{
    if (!Map)
        return false;
    // Locking needs an enabled, online manager that is not in offline mode. Otherwise the user is
    // told and the mode does not change.
    if (!FManager->Enablied() || !FManager->OnLine() || FManager->OffLineMode()) {
        Ask(QMessageBox::Warning, kLockCaption, QStringLiteral("Отсутствует подключение к серверу"), QMessageBox::Ok);
        return false;
    }
    // The status window lives on the stack. The reply handler captures it by reference and closes
    // it, which ends the Exec call below.
    TTransferStatus window(QStringLiteral("Блокировка схемы"), &FForm);
    const QString guid = Map->GUID();
    FManager->SampleRequest(QStringLiteral("korvanetools.php?action=lock_map"), &window,
                            {{QStringLiteral("mapid"), guid}}, kLockReply, [this, &window, guid](int, const QStringList &Reply) {
                                TNLServerMapData props;
                                const ServerLockReply::TResult r = ServerLockReply::Read(Reply, props);
                                // On a grant with data, the map's properties are updated only when
                                // the returned GUID is this map's. A grant without data just
                                // accepts. A refusal shows the server's message and an unreadable
                                // reply shows a general one; both end in reject.
                                switch (r.Outcome) {
                                case ServerLockReply::lrGranted:
                                    if (props.GUID() == guid)
                                        FHost->MapPropertiesArrived(props);
                                    window.accept();
                                    return;
                                case ServerLockReply::lrGrantedNoData:
                                    window.accept();
                                    return;
                                case ServerLockReply::lrRefused:
                                    Ask(QMessageBox::Warning, QStringLiteral("Ошибка сервера"), r.Message,
                                        QMessageBox::Ok);
                                    break;
                                case ServerLockReply::lrUnreadable:
                                    Ask(QMessageBox::Warning, QStringLiteral("Ошибка"),
                                        QStringLiteral("Ошибка обращения к серверу"), QMessageBox::Ok);
                                    break;
                                }
                                window.reject();
                            });
    return FForm.Hooks().Exec(window) == QDialog::Accepted;
}

void TMainFormServer::UnLockMap(const QString &MapGUID)
{
    // The unlock request passes no window, a zero identifier and no reply handler, so nothing here
    // waits for or reads the answer.
    FManager->SampleRequest(QStringLiteral("korvanetools.php?action=unlock_map"), nullptr,
                            {{QStringLiteral("mapid"), MapGUID}}, 0);
}

QList<TGObjEditor *> TMainFormServer::ChangedPublishedMaps() const
{
    QList<TGObjEditor *> maps;
    for (TGObjEditor *map : FForm.Maps())
        if (map->IsPublished() && map->IsChanged())
            maps << map;
    return maps;
}

bool TMainFormServer::SendChangedMapToNLS()
{
    QStringList guids;
    for (const TGObjEditor *map : ChangedPublishedMaps())
        guids << map->GUID();
    // With no changed published maps, the save goes on without any upload.
    if (guids.isEmpty())
        return true;
    return UploadMaps(guids);
}

bool TMainFormServer::UploadMaps(const QStringList &guids)
{
    // If starting the upload throws EKorvaneError, this step fails before any window opens.
    try {
        FTransfer = FManager->UploadMap(guids);
    } catch (const EKorvaneError &) {
        return false;
    }
    TTransferStatus window(QStringLiteral("Выгрузка данных карты"), &FForm);
    // FTransferWindow points at the stack window only while Exec runs, so the progress and finish
    // callbacks reach it. It is reset before the window goes out of scope.
    FTransferWindow = &window;
    const bool sent = FForm.Hooks().Exec(window) == QDialog::Accepted;
    FTransferWindow = nullptr;
    // Escape: the save goes on without the server.
    if (!sent)
        FManager->CancelTransfer(FTransfer);
    return sent;
}

void TMainFormServer::UnlinkChangedMapFromNLS()
{
    for (TGObjEditor *map : ChangedPublishedMaps()) {
        // A map still in edit mode holds a server lock, which is released before the map is
        // detached.
        if (!map->ReadOnly())
            UnLockMap(map->GUID());
        // The map becomes a local copy: it is unpublished, gets a new GUID so it no longer matches
        // the server's map, and its title is prefixed, for example "Сеть" becomes "Копия - Сеть".
        map->SetIsPublished(false);
        map->SetGUID(CreateGUIDString(false));
        map->SetTitle(QStringLiteral("Копия - ") + map->Title());
    }
}

bool TMainFormServer::BeforeSave()
{
    // If the upload fails, Yes detaches the changed maps as copies and saves, and No saves them
    // still published. Cancel, or closing the box, stops the save.
    if (SendChangedMapToNLS())
        return true;
    switch (Ask(QMessageBox::Warning, QStringLiteral("Ошибка отправки схем на сервер"),
                QStringLiteral("Сохранить неотправленные схемы в файл как копии?"),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        UnlinkChangedMapFromNLS();
        return true;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}
