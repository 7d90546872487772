#pragma once
#include "SnmpSettings.h"

#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

class TSwithDeviceInfo;

// What the frame does with a query's results, on its own (main) thread while the
// worker waits.
class TSwithInfoReceiver
{
public:
    virtual ~TSwithInfoReceiver() = default;
    // The system data lines, or the client's error message as the only line.
    virtual void SystemDataReady(const QStringList &lines) = 0;
    // The rows of the walks; the receiver may take them over.
    virtual void InterfacesReady(TSwithDeviceInfo &info) = 0;
    // Always last, also after a stop.
    virtual void QueryFinished(const QString &host) = 0;
};

// One query of a device on its own thread; starts at once and frees itself when
// done. The owner object guards the receiver: once it is gone, nothing is handed
// over.
class TSwithInfoGetThread : public QThread
{
public:
    static TSwithInfoGetThread *Create(QObject *AOwner, TSwithInfoReceiver *Receiver, const QString &AHost,
                                       const SnmpSettings &Settings);
    // Ends the query after the request in flight; no result is handed over but the end.
    void Stop() { FStopped = true; }

protected:
    void run() override;

private:
    TSwithInfoGetThread(QObject *AOwner, TSwithInfoReceiver *Receiver, const QString &AHost,
                        const SnmpSettings &Settings);
    template <class Fn>
    void HandOver(Fn &&fn);

    QPointer<QObject> FOwner;
    TSwithInfoReceiver *FReceiver;
    QString FHost;
    SnmpSettings FSettings;
    std::atomic<bool> FStopped{false};
};
