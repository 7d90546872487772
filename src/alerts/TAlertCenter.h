#pragma once
#include "alerts/TAlertSettings.h"
#include "alerts/TDownTracker.h"

#include <QObject>
#include <QVector>

#include <functional>

class TAlertBatcher;
class TNotificationSink;

// Turns ping results into alerts: the tracker decides when a node is down or up, every
// change is announced, and the ones not muted are gathered into batches that become
// one notification each.
class TAlertCenter : public QObject
{
    Q_OBJECT
public:
    explicit TAlertCenter(QObject *parent = nullptr, int QuietMs = 4000, int MaxHoldMs = 15000);
    ~TAlertCenter() override;

    void SetSettings(const TAlertSettings &Settings);
    const TAlertSettings &Settings() const { return FSettings; }
    // Where notifications go (not owned); none: nothing is shown.
    void SetSink(TNotificationSink *Sink) { FSink = Sink; }
    // Whether a node's changes are kept quiet (its map or the node itself muted).
    void SetMuteFilter(std::function<bool(const QString &Ip)> Filter) { FMuted = std::move(Filter); }
    // The text that names a node in a notification.
    void SetNameOf(std::function<QString(const QString &Ip)> NameOf) { FNameOf = std::move(NameOf); }

    void OnPingResult(const QString &Ip, bool Online, qint64 NowMs);
    TDownTracker &Tracker() { return FTracker; }
    TAlertBatcher &Batcher() { return *FBatcher; }

signals:
    // Every change, muted or not (history, `korvanectl monitor`).
    void Transition(const TNodeTransition &Change);
    // A change the user wants to hear of (flash the map tab).
    void Alerted(const TNodeTransition &Change);
    // One per batch of such changes, whether or not a sink showed it (sound).
    void Notified(const QString &Title, const QString &Body);

private:
    void OnBatch(const QVector<TNodeTransition> &Batch);

    TAlertSettings FSettings;
    TDownTracker FTracker;
    TAlertBatcher *FBatcher;
    TNotificationSink *FSink = nullptr;
    std::function<bool(const QString &)> FMuted;
    std::function<QString(const QString &)> FNameOf;
};
