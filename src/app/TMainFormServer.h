#pragma once
#include "app/TConnectionStatus.h"
#include "server/TServerTypes.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <memory>

class QThread;
class TGObjEditor;
class TKorvaneMainForm;
class TNLServerCoonnectionManager;
class TServerMapsBinding;
class TTransferStatus;
class TWindowMapHost;

// The main window's side of the server session: it owns the connection manager,
// lets published maps be locked while edited, sends changed ones on save, and gives
// the status bar its connection state. The window calls it at a few points only.
class TMainFormServer : public QObject
{
    Q_OBJECT
public:
    explicit TMainFormServer(TKorvaneMainForm &Form);
    ~TMainFormServer() override;

    TNLServerCoonnectionManager &Manager() const { return *FManager; }
    TConnectionState State() const;

    // The project was read: take its binding and, once the user agreed to send a
    // login to that server, log in.
    void ProjectRead();
    // A new project: no binding.
    void ProjectCleared();
    // mOpenNLURL: a new project bound to a server the user names.
    void NewProjectFromServer();
    // The binding edited in the project properties: kept in the project and, when
    // on, a login with it (Password empty: the one the session holds).
    void ApplyBinding(bool Enabled, const QString &Url, const QString &Login, const QString &Password);

    // Whether the active map may switch to (ReadOnly false) or leave edit mode; a
    // published map is locked first and unlocked when left.
    bool ModeChangeAllowed(TGObjEditor *Map, bool ReadOnly);
    bool LockMap(TGObjEditor *Map);
    void UnLockMap(const QString &MapGUID);
    // First step of a save: false when the user cancelled the save.
    bool BeforeSave();
    bool SendChangedMapToNLS();
    // Uploads the maps with the transfer window; true when all arrived.
    bool UploadMaps(const QStringList &Guids);
    void UnlinkChangedMapFromNLS();

private:
    TErrorAction AuthError(const QString &Error, QString &Login, QString &Password, QString &Url);
    // Whether a login may go to Url: https, this machine, or plain http the user allowed.
    bool TransportAllowed(const QString &Url);
    QMessageBox::StandardButton Ask(QMessageBox::Icon Icon, const QString &Caption, const QString &Text,
                                    QMessageBox::StandardButtons Buttons);
    QList<TGObjEditor *> ChangedPublishedMaps() const;
    // Into the desktop's secret store; a failure is told, the session goes on.
    void RememberPassword(const QString &Url, const QString &Login, const QString &Password);

    TKorvaneMainForm &FForm;
    std::unique_ptr<TNLServerCoonnectionManager> FManager;
    std::unique_ptr<TWindowMapHost> FHost;
    std::unique_ptr<TServerMapsBinding> FBinding;
    QPointer<TTransferStatus> FTransferWindow;
    QPointer<QThread> FTransfer;
    QElapsedTimer FLastProgress;
    QString FLastAction;
    // Servers the user agreed to send a login to during this run.
    QSet<QString> FTrustedServers;
    // Servers the user would not log in to: asked once a run, then worked offline.
    QSet<QString> FDeclinedServers;
};
