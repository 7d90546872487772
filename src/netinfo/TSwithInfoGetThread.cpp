/*
 * Queries one device on a worker thread. Each stage is handed to the receiver on the owner's
 * thread with a blocking queued call, in this order: system lines, interface rows, end.
 */
#include "TSwithInfoGetThread.h"

#include "SnmpSession.h"
#include "TSwithDeviceInfo.h"
#include "TSwithInfoCollector.h"

#include <QLocale>

TSwithInfoGetThread *TSwithInfoGetThread::Create(QObject *AOwner, TSwithInfoReceiver *Receiver, const QString &AHost,
                                                 const SnmpSettings &Settings)
{
    auto *thread = new TSwithInfoGetThread(AOwner, Receiver, AHost, Settings);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}

TSwithInfoGetThread::TSwithInfoGetThread(QObject *AOwner, TSwithInfoReceiver *Receiver, const QString &AHost,
                                         const SnmpSettings &Settings)
    : FOwner(AOwner), FReceiver(Receiver), FHost(AHost), FSettings(Settings)
{
}

template <class Fn>
void TSwithInfoGetThread::HandOver(Fn &&fn)
{
    QObject *owner = FOwner.data();
    if (!owner)
        return;
    // Should the owner go before the call runs, the call is dropped and the wait ends.
    QMetaObject::invokeMethod(
        owner, [this, &fn] { if (FOwner) fn(); }, Qt::BlockingQueuedConnection);
}

void TSwithInfoGetThread::run()
{
    TSwithDeviceInfo info;
    QString error;
    SnmpSession session;
    // The stop flag is passed to the collector, so a stop also ends a walk between requests.
    TSwithInfoCollector collector(session, QLocale().decimalPoint().at(0), [this] { return FStopped.load(); });
    bool ok = session.Open(FHost, FSettings, error) && collector.ReadSystem(info, error);
    // An open or system-read failure shows its message as the only system line and skips the
    // tables.
    if (!ok)
        info.SystemLines = QStringList{error};
    if (!FStopped)
        HandOver([&] { FReceiver->SystemDataReady(info.SystemLines); });
    if (ok && !FStopped) {
        if (collector.ReadTables(info, error)) {
            if (!FStopped)
                HandOver([&] { FReceiver->InterfacesReady(info); });
        } else if (!FStopped) {
            // A failed table read clears the rows and replaces the system lines with the error
            // message.
            info.ClearRows();
            HandOver([&] { FReceiver->SystemDataReady(QStringList{error}); });
        }
    }
    HandOver([&] { FReceiver->QueryFinished(FHost); });
}
