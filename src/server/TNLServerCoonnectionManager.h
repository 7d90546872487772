#pragma once
#include "server/TNLServerMainThread.h"
#include "server/TServerLimits.h"
#include "server/TServerTypes.h"
#include "server/TloginThread.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QThread;
class TNLServerMapData;
class TValueList;
struct TNLServerPicData;

// The one connection to the inventory server: keeps the session, starts the login,
// poll and transfer workers, answers their hand-overs on the main thread and raises
// its events there. The password lives here only, and only in memory.
class TNLServerCoonnectionManager : public QObject
{
    Q_OBJECT
public:
    using TThisEvent = std::function<void(TNLServerCoonnectionManager *Sender)>;

    std::function<void(TNLServerCoonnectionManager *, const TNLServerMapData &)> OnMapDataLoaded;
    std::function<void(TNLServerCoonnectionManager *, const TValueList &MapList)> OnMapListLoaded;
    std::function<bool(TNLServerCoonnectionManager *, const TNLServerMapData &)> OnMapDownload;
    std::function<bool(TNLServerCoonnectionManager *, const TNLServerMapData &)> OnMapUpload;
    std::function<bool(TNLServerCoonnectionManager *, const TNLServerPicData &)> OnPicDownload;
    std::function<TErrorAction(TNLServerCoonnectionManager *, const QString &Error, QString &ALognin,
                               QString &APassword, QString &ANLServerUrl)>
        OnAuthError;
    std::function<void(TNLServerCoonnectionManager *, const QString &MapGuid, QStringList &OutMapRes)> OnGetMapRes;
    std::function<bool(TNLServerCoonnectionManager *, const QString &PicGUID, QByteArray &OutData)> OnGetPicData;
    std::function<bool(TNLServerCoonnectionManager *, TNLServerMapData &MapData)> OnGetMapSData;
    std::function<void(TNLServerCoonnectionManager *, const TTransferProcessInfoData &)> OnUploadProgress;
    std::function<void(TNLServerCoonnectionManager *, const TTransferProcessInfoData &)> OnDownloadProgress;
    std::function<void(TNLServerCoonnectionManager *, QThread *Thread, bool Success)> OnTransferFinish;
    std::function<void(TNLServerCoonnectionManager *, QStringList &OutRes)> OnGetLockedMaps;
    TThisEvent OnItitialize;

    explicit TNLServerCoonnectionManager(QObject *AOwner = nullptr);
    ~TNLServerCoonnectionManager() override;

    static QString NoSessionText()
    {
        return QStringLiteral(
            "Для связи с сервером вам необходимо ввести верные логин и пароль, а также адрес сервера");
    }
    static QString BusyText()
    {
        return QStringLiteral("Вы не можете загружать и отправлять данные на сервер одновременно.");
    }
    static QString NotConnectedText() { return QStringLiteral("Соединение с сервером не установлено."); }

    // --- properties ---
    bool Enablied() const { return FEnablied; }
    void SetEnablied(bool Value);
    QString Login() const { return FLogin; }
    bool HasPassword() const { return !FPassword.isEmpty(); }
    QString NLServerURL() const { return FNLServerURL; }
    bool OnLine() const { return FOnLine; }
    bool OffLineMode() const { return FOffLineMode; }
    void SetOffLineMode(bool Value);
    bool Suspended() const { return FSuspended; }
    void SetSuspended(bool Value) { FSuspended = Value; }
    QString LastSoketError() const { return FLastSoketError; }
    const TValueList &FieldList() const { return *FFieldList; }
    const TValueList &CurUser() const { return *FCurUser; }
    // Bounds and policy for the workers started from now on.
    const TServerLimits &Limits() const { return FLimits; }
    void SetLimits(const TServerLimits &Value) { FLimits = Value; }
    void SetPollIntervalMs(int Ms) { FPollIntervalMs = Ms; }
    void SetLoginRetryMs(int Ms) { FLoginRetryMs = Ms; }
    bool Busy() const { return FUploadThread || FDownloadThread; }
    bool Uploading() const { return FUploadThread != nullptr; }

    // --- operations ---
    void DoLogin(const QString &ALognin, const QString &APassword, const QString &ANLServerUrl);
    // A login with the password held now (a new address or login, the same password).
    void DoLoginKeepingPassword(const QString &ALognin, const QString &ANLServerUrl)
    {
        DoLogin(ALognin, FPassword, ANLServerUrl);
    }
    // Raise EKorvaneError with the texts above when a transfer cannot start.
    QThread *UploadMap(const QStringList &Guids);
    QThread *DownloadMap(const QStringList &Guids, const QStringList &LocalRes);
    void SampleRequest(const QString &TargetPage, QObject *CallBackHandle, const QList<TSampeFormField> &Fields,
                       int CallBackMessage, std::function<void(int, const QStringList &)> CallBack = {});
    void Disconect();
    // The binding as a project holds it: what reading the project's block does.
    void ReadBinding(bool Enabled, const QString &Url, const QString &ALogin);
    // Cuts a transfer off (the user cancelled its window); it ends as failed.
    void CancelTransfer(QThread *Thread);

    virtual TErrorAction DoAuthError(const QString &Error, QString &ALognin, QString &APassword,
                                     QString &ANLServerUrl);

    // --- hand-overs from the workers (main thread; true = accepted) ---
    bool ThreadFinished(TNLServerTransferMapThread *Thread, bool Success);
    bool FillAuthData(TAuthDataRec &Rec);
    bool FillCredentials(TAuthDataRecEx &Rec);
    bool ErrorReport(TServerErrorMessage &Msg);
    bool LoginFailed(TAuthDataRecEx &Rec);
    bool NewSession(const TAuthDataRecEx &Rec);
    bool PicDownloaded(const TNLServerPicData &Pic);
    bool MapListArrived(const TValueList &MapList);
    bool MapDownloaded(const TNLServerMapData &Map);
    bool GetMapRes(const QString &MapGuid, QStringList &Res);
    bool GetMapSData(TNLServerMapData &Map);
    bool GetPicData(TNLServerPicData &Pic);
    bool GetLockedMaps(QStringList &Locked);
    bool MapUploaded(const TNLServerMapData &Map);
    void ProgressArrived(const TTransferProcessInfoData &Info);

signals:
    // The session's state changed (online, offline, error text): the status bar redraws.
    void StateChanged();

private:
    void Deatach(TNLServerTransferMapThread *Thread);
    // A worker about to lose its slot to a new one stays known, so that it is still
    // detached when the session ends and never reaches a manager that is gone.
    void KeepTracked(TNLServerTransferMapThread *Thread);
    void StartPollThread();
    void StartLoginThread();
    void ClearSession();
    void FieldListArrived(const QStringList &Reply);
    bool Refused() const { return FOffLineMode; }

    QPointer<TNLServerMainThread> FMainThread;
    QPointer<TNLServerTransferMapThread> FUploadThread;
    QPointer<TNLServerTransferMapThread> FDownloadThread;
    QString FCookie_Login;
    QString FCookie_Password;
    bool FOnLine = false;
    bool FEnablied = false;
    bool FSuspended = false;
    QString FNLServerURL;
    QString FPassword;
    QString FLogin;
    QPointer<TloginThread> FAuthThread;
    bool FOffLineMode = false;
    std::unique_ptr<TValueList> FFieldList;
    QString FLastSoketError;
    QList<QPointer<TNLServerTransferMapThread>> FThreadList;
    std::unique_ptr<TValueList> FCurUser;
    TServerLimits FLimits;
    int FPollIntervalMs = 3000;
    int FLoginRetryMs = 5000;
};

using TNLConnectManager = TNLServerCoonnectionManager;
