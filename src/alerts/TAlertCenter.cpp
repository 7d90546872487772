#include "alerts/TAlertCenter.h"

#include "alerts/TAlertBatcher.h"
#include "alerts/TAlertText.h"
#include "alerts/TNotificationSink.h"

TAlertCenter::TAlertCenter(QObject *parent, int QuietMs, int MaxHoldMs)
    : QObject(parent), FBatcher(new TAlertBatcher(QuietMs, MaxHoldMs, this))
{
    connect(FBatcher, &TAlertBatcher::Ready, this, &TAlertCenter::OnBatch);
}

TAlertCenter::~TAlertCenter() = default;

void TAlertCenter::SetSettings(const TAlertSettings &Settings)
{
    FSettings = Settings;
    FTracker.SetDownAfter(Settings.DownAfter);
}

void TAlertCenter::OnPingResult(const QString &Ip, bool Online, qint64 NowMs)
{
    const std::optional<TNodeTransition> change = FTracker.Feed(Ip, Online, NowMs);
    if (!change)
        return;
    emit Transition(*change);
    if (FMuted && FMuted(Ip))
        return;
    emit Alerted(*change);
    FBatcher->Add(*change);
}

void TAlertCenter::OnBatch(const QVector<TNodeTransition> &Batch)
{
    const TAlertText text = TAlertText::Compose(Batch, FNameOf);
    if (FSettings.Notify && FSink)
        FSink->Notify(text.Title, text.Body);
    emit Notified(text.Title, text.Body);
}
