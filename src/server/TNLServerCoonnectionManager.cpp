/*
 * Coordinates the server connection: it owns the credentials, the session cookies and the worker
 * threads for polling, login, upload, download and simple requests. Workers call back through
 * ErrorReport, LoginFailed, NewSession and the data hooks, and the hooks forward to the On...
 * handlers. DoLogin starts the login thread. Success arrives at NewSession, which starts polling
 * and asks for the field list; failure arrives at LoginFailed, which retries network errors or
 * asks the user. Threads replaced before they end go to FThreadList, and Disconect and the
 * destructor detach everything in it.
 */
#include "server/TNLServerCoonnectionManager.h"

#include "core/EKorvaneError.h"
#include "core/TValueList.h"
#include "hosts/HostKeyTable.h"
#include "server/ServerReply.h"
#include "server/TNLServerDLMapThread.h"
#include "server/TNLServerMainThread.h"
#include "server/TNLServerMapData.h"
#include "server/TNLServerSimpleRequest.h"
#include "server/TNLServerULMapThread.h"
#include "server/TloginThread.h"
#include "server/TWaitHandle.h"
#include "server/WipeText.h"

namespace {
// Message id sent with the field-list request. The callback here ignores it.
constexpr int kFieldListMessage = 1094;
} // namespace

TNLServerCoonnectionManager::TNLServerCoonnectionManager(QObject *AOwner)
    : QObject(AOwner), FFieldList(std::make_unique<TValueList>()), FCurUser(std::make_unique<TValueList>())
{
}

TNLServerCoonnectionManager::~TNLServerCoonnectionManager()
{
    // Cleared first, so the Deatach calls below report no failed transfer to a handler while the
    // manager is being destroyed.
    OnTransferFinish = nullptr;
    Deatach(FUploadThread);
    Deatach(FDownloadThread);
    Deatach(FAuthThread);
    Deatach(FMainThread);
    for (const auto &thread : FThreadList)
        Deatach(thread);
    WipeText(FPassword);
}

void TNLServerCoonnectionManager::SetEnablied(bool Value)
{
    FEnablied = Value;
    emit StateChanged();
}

void TNLServerCoonnectionManager::Deatach(TNLServerTransferMapThread *Thread)
{
    if (!Thread)
        return;
    // An upload or download ends as failed first, so its modal window closes.
    if ((Thread == FUploadThread || Thread == FDownloadThread) && OnTransferFinish)
        OnTransferFinish(this, Thread, false);
    if (Thread == FUploadThread)
        FUploadThread = nullptr;
    if (Thread == FDownloadThread)
        FDownloadThread = nullptr;
    // The login thread's wait handle is signalled. Workers that ErrorReport sent to wait on it are
    // released.
    if (auto *login = qobject_cast<TloginThread *>(Thread))
        login->Handle()->Signal();
    Thread->Deatach();
}

void TNLServerCoonnectionManager::KeepTracked(TNLServerTransferMapThread *Thread)
{
    if (Thread)
        FThreadList << Thread;
}

void TNLServerCoonnectionManager::StartPollThread()
{
    // Polling starts only while enabled and not offline. The old poll thread is kept in
    // FThreadList, not detached here.
    if (!FEnablied || FOffLineMode)
        return;
    KeepTracked(FMainThread);
    FMainThread = new TNLServerMainThread(this, FPollIntervalMs);
    FMainThread->start();
}

void TNLServerCoonnectionManager::StartLoginThread()
{
    if (!FEnablied)
        return;
    KeepTracked(FAuthThread);
    FAuthThread = new TloginThread(this);
    FAuthThread->start();
}

void TNLServerCoonnectionManager::ClearSession()
{
    FCookie_Login.clear();
    WipeText(FCookie_Password);
    FOnLine = false;
}

void TNLServerCoonnectionManager::DoLogin(const QString &ALognin, const QString &APassword,
                                          const QString &ANLServerUrl)
{
    // Any running login is detached first, so only one login thread is current.
    Deatach(FAuthThread);
    FAuthThread = nullptr;
    FLogin = ALognin;
    if (FPassword != APassword) {
        WipeText(FPassword);
        FPassword = APassword;
    }
    FNLServerURL = ANLServerUrl;
    StartLoginThread();
    emit StateChanged();
}

QThread *TNLServerCoonnectionManager::UploadMap(const QStringList &Guids)
{
    // Only one upload may run. A second call throws before any state changes.
    if (FUploadThread)
        throw EKorvaneError(BusyText());
    if (!FEnablied || FOffLineMode)
        throw EKorvaneError(NotConnectedText());
    FUploadThread = new TNLServerULMapThread(this, Guids);
    FUploadThread->start();
    return FUploadThread;
}

QThread *TNLServerCoonnectionManager::DownloadMap(const QStringList &Guids, const QStringList &LocalRes)
{
    if (FUploadThread)
        throw EKorvaneError(BusyText());
    if (!FEnablied || FOffLineMode)
        throw EKorvaneError(NotConnectedText());
    KeepTracked(FDownloadThread);
    FDownloadThread = new TNLServerDLMapThread(this, Guids, LocalRes);
    FDownloadThread->start();
    return FDownloadThread;
}

void TNLServerCoonnectionManager::SampleRequest(const QString &TargetPage, QObject *CallBackHandle,
                                                const QList<TSampeFormField> &Fields, int CallBackMessage,
                                                std::function<void(int, const QStringList &)> CallBack)
{
    auto *thread =
        new TNLServerSimpleRequest(this, TargetPage, CallBackHandle, Fields, CallBackMessage, std::move(CallBack));
    // Simple requests live only in FThreadList. ThreadFinished removes them, and Disconect and the
    // destructor detach them.
    FThreadList << thread;
    thread->start();
}

void TNLServerCoonnectionManager::Disconect()
{
    Deatach(FUploadThread);
    Deatach(FDownloadThread);
    Deatach(FAuthThread);
    Deatach(FMainThread);
    // Deatach clears only the upload and download pointers itself, so the login and poll pointers
    // are cleared here.
    FAuthThread = nullptr;
    FMainThread = nullptr;
    FLogin.clear();
    WipeText(FPassword);
    FNLServerURL.clear();
    ClearSession();
    for (const auto &thread : FThreadList)
        Deatach(thread);
    FThreadList.clear();
    emit StateChanged();
}

void TNLServerCoonnectionManager::ReadBinding(bool Enabled, const QString &Url, const QString &ALogin)
{
    // Disconect first drops the threads, the session and the credentials, so the new binding
    // starts empty, with offline mode off.
    Disconect();
    FCurUser->Clear();
    FFieldList->Clear();
    FOffLineMode = false;
    FEnablied = Enabled;
    FNLServerURL = Url;
    FLogin = ALogin;
    emit StateChanged();
}

void TNLServerCoonnectionManager::CancelTransfer(QThread *Thread)
{
    // Only the current upload or download is cancelled, and the pointer comparison guarantees the
    // cast's target type. Any other thread passed in is ignored.
    if (Thread && (Thread == FUploadThread || Thread == FDownloadThread))
        Deatach(static_cast<TNLServerTransferMapThread *>(Thread));
}

void TNLServerCoonnectionManager::SetOffLineMode(bool Value)
{
    // Setting the current value again does nothing and emits no signal. Going offline stops
    // transfers and polling. Going back online restarts polling only, not a login.
    if (FOffLineMode == Value)
        return;
    FOffLineMode = Value;
    if (Value) {
        Deatach(FUploadThread);
        Deatach(FDownloadThread);
        Deatach(FMainThread);
        FMainThread = nullptr;
    } else {
        StartPollThread();
    }
    emit StateChanged();
}

TErrorAction TNLServerCoonnectionManager::DoAuthError(const QString &Error, QString &ALognin, QString &APassword,
                                                      QString &ANLServerUrl)
{
    // With no handler the answer is abort, so LoginFailed switches to offline mode.
    return OnAuthError ? OnAuthError(this, Error, ALognin, APassword, ANLServerUrl) : aAbort;
}

bool TNLServerCoonnectionManager::ThreadFinished(TNLServerTransferMapThread *Thread, bool Success)
{
    // A finished thread clears only the pointer that matches it. Only transfers reach
    // OnTransferFinish with their result. Any other thread is removed from FThreadList.
    if (Thread == FUploadThread || Thread == FDownloadThread) {
        if (Thread == FUploadThread)
            FUploadThread = nullptr;
        else
            FDownloadThread = nullptr;
        if (OnTransferFinish)
            OnTransferFinish(this, Thread, Success);
    } else if (Thread == FAuthThread) {
        FAuthThread = nullptr;
    } else if (Thread == FMainThread) {
        FMainThread = nullptr;
    } else {
        FThreadList.removeAll(QPointer<TNLServerTransferMapThread>(Thread));
    }
    return true;
}

bool TNLServerCoonnectionManager::FillAuthData(TAuthDataRec &Rec)
{
    // Cookies go out only once a session exists. An empty cookie password returns false and fills
    // nothing.
    if (Refused() || FCookie_Password.isEmpty())
        return false;
    Rec.ServerURL = FNLServerURL;
    Rec.Cookie_Login = FCookie_Login;
    Rec.Cookie_password = FCookie_Password;
    return true;
}

bool TNLServerCoonnectionManager::FillCredentials(TAuthDataRecEx &Rec)
{
    if (Refused())
        return false;
    Rec.ServerURL = FNLServerURL;
    Rec.Login = FLogin;
    Rec.password = FPassword;
    return true;
}

bool TNLServerCoonnectionManager::ErrorReport(TServerErrorMessage &Msg)
{
    if (Refused())
        return false;
    // Only auth and protocol errors are handled here; any other code returns false. A protocol
    // error also stores its message for display.
    if (Msg.ErrorCode != seAuthError && Msg.ErrorCode != seProtoError)
        return false;
    if (Msg.ErrorCode == seProtoError) {
        FLastSoketError = Msg.ErrorMessage;
        emit StateChanged();
    }
    // If no login thread runs, one is started. The worker is then told to retry once the thread's
    // handle is signalled, which Deatach also does.
    if (!FAuthThread)
        StartLoginThread();
    if (!FAuthThread)
        return false;
    Msg.ErrorAction = aRetry;
    Msg.WaitForObject = FAuthThread->Handle();
    return true;
}

bool TNLServerCoonnectionManager::LoginFailed(TAuthDataRecEx &Rec)
{
    if (Refused())
        return false;
    // A network failure clears the session and retries after FLoginRetryMs without asking the
    // user.
    if (Rec.IsProtoError) {
        FLastSoketError = Rec.ErrorMessage;
        ClearSession();
        Rec.Action = aRetry;
        Rec.SleepTime = FLoginRetryMs;
        emit StateChanged();
        return true;
    }
    // The handler edits copies, so the manager's values change only when the answer is retry or
    // ignore. Any other answer turns offline mode on.
    QString login = FLogin, password = FPassword, url = FNLServerURL;
    Rec.Action = DoAuthError(Rec.ErrorMessage, login, password, url);
    if (Rec.Action == aRetry || Rec.Action == aIgnore) {
        FLogin = login;
        if (password != FPassword) {
            WipeText(FPassword);
            FPassword = password;
        }
        FNLServerURL = url;
    } else {
        SetOffLineMode(true);
    }
    // The local copy is wiped whether or not it was taken over. Polling stops in every case.
    WipeText(password);
    Deatach(FMainThread);
    FMainThread = nullptr;
    emit StateChanged();
    return true;
}

bool TNLServerCoonnectionManager::NewSession(const TAuthDataRecEx &Rec)
{
    if (Refused())
        return false;
    FCookie_Login = Rec.Cookie_Login;
    FCookie_Password = Rec.Cookie_password;
    FNLServerURL = Rec.ServerURL;
    FLogin = Rec.Login;
    // The session counts as online only with a nonempty cookie password.
    FOnLine = !FCookie_Password.isEmpty();
    FCurUser->Clear();
    try {
        FCurUser->SetURLEncodedINI(Rec.UserData.toUtf8());
    } catch (const EKorvaneError &) {
        // a damaged user record leaves the display name empty
    }
    if (FOnLine) {
        // Replaces the poll thread and asks for the field list. The reply reaches FieldListArrived
        // through the callback.
        Deatach(FMainThread);
        StartPollThread();
        SampleRequest(QStringLiteral("korvanetools.php?action=field_list"), this,
                      {{QStringLiteral("null"), QStringLiteral("Null")}}, kFieldListMessage,
                      [this](int, const QStringList &Reply) { FieldListArrived(Reply); });
    }
    emit StateChanged();
    return true;
}

void TNLServerCoonnectionManager::FieldListArrived(const QStringList &Reply)
{
    QStringList payload;
    // A reply without the status word leaves the old field list untouched. A parse error leaves it
    // cleared.
    if (!ServerReply::IsOk(Reply, &payload))
        return;
    FFieldList->Clear();
    try {
        FFieldList->SetURLEncodedINI(ServerReply::Join(payload));
    } catch (const EKorvaneError &) {
        return;
    }
    // Each field that passes IsInventoryFieldName is added to the host key table. For example, a
    // field "serial" with value "Serial no." gives key "inv_serial" with text "(NL) Serial no.".
    for (int i = 0; i < FFieldList->Count(); ++i)
        if (IsInventoryFieldName(FFieldList->Names(i)))
            HostKeyTable().Add(QStringLiteral("inv_") + FFieldList->Names(i),
                               QStringLiteral("(NL) ") + FFieldList->Values(i));
    if (OnItitialize)
        OnItitialize(this);
}

bool TNLServerCoonnectionManager::PicDownloaded(const TNLServerPicData &Pic)
{
    return !Refused() && OnPicDownload && OnPicDownload(this, Pic);
}

bool TNLServerCoonnectionManager::MapListArrived(const TValueList &MapList)
{
    // While Busy() holds, the map list is dropped and the caller gets false.
    if (Refused() || Busy())
        return false;
    if (OnMapListLoaded)
        OnMapListLoaded(this, MapList);
    return true;
}

bool TNLServerCoonnectionManager::MapDownloaded(const TNLServerMapData &Map)
{
    return !Refused() && OnMapDownload && OnMapDownload(this, Map);
}

bool TNLServerCoonnectionManager::GetMapRes(const QString &MapGuid, QStringList &Res)
{
    if (Refused())
        return false;
    Res.clear();
    // Res is cleared first, so with no handler the result is an empty list and still true.
    if (OnGetMapRes)
        OnGetMapRes(this, MapGuid, Res);
    return true;
}

bool TNLServerCoonnectionManager::GetMapSData(TNLServerMapData &Map)
{
    return !Refused() && OnGetMapSData && OnGetMapSData(this, Map);
}

bool TNLServerCoonnectionManager::GetPicData(TNLServerPicData &Pic)
{
    return !Refused() && OnGetPicData && OnGetPicData(this, Pic.FGuid, Pic.FStream);
}

bool TNLServerCoonnectionManager::GetLockedMaps(QStringList &Locked)
{
    if (Refused())
        return false;
    Locked.clear();
    if (OnGetLockedMaps)
        OnGetLockedMaps(this, Locked);
    return true;
}

bool TNLServerCoonnectionManager::MapUploaded(const TNLServerMapData &Map)
{
    return !Refused() && OnMapUpload && OnMapUpload(this, Map);
}

void TNLServerCoonnectionManager::ProgressArrived(const TTransferProcessInfoData &Info)
{
    // Mode 1 picks the upload progress handler; any other value picks the download one.
    const auto &handler = Info.FMode == 1 ? OnUploadProgress : OnDownloadProgress;
    if (handler)
        handler(this, Info);
}
