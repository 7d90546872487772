#include "alerts/TAlertSettings.h"

#include "core/TSConf.h"

#include <QStringList>

#include <algorithm>

namespace {

QSet<QString> LowerSet(const QStringList &list)
{
    QSet<QString> set;
    for (const QString &s : list)
        if (!s.trimmed().isEmpty())
            set.insert(s.trimmed().toLower());
    return set;
}

QStringList SortedList(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

void Toggle(QSet<QString> &set, const QString &key, bool on)
{
    if (on)
        set.insert(key.trimmed().toLower());
    else
        set.remove(key.trimmed().toLower());
}

} // namespace

TAlertSettings TAlertSettings::Load()
{
    TSConf &conf = TSConf::Instance();
    TAlertSettings s;
    s.DownAfter = std::clamp(conf.GetValue(QStringLiteral("AlertDownAfter"), 3), 1, 1000);
    s.Notify = conf.GetValue(QStringLiteral("AlertNotify"), true);
    s.Sound = conf.GetValue(QStringLiteral("AlertSound"), false);
    s.SoundCommand = conf.GetValue(QStringLiteral("AlertSoundCommand"), QString());
    s.FlashTab = conf.GetValue(QStringLiteral("AlertFlashTab"), true);
    const QStringList none;
    s.MutedMaps = LowerSet(conf.GetValue(QStringLiteral("AlertMutedMaps"), &none));
    s.MutedNodes = LowerSet(conf.GetValue(QStringLiteral("AlertMutedNodes"), &none));
    return s;
}

void TAlertSettings::Save() const
{
    TSConf &conf = TSConf::Instance();
    conf.SetValue(QStringLiteral("AlertDownAfter"), DownAfter);
    conf.SetValue(QStringLiteral("AlertNotify"), Notify);
    conf.SetValue(QStringLiteral("AlertSound"), Sound);
    conf.SetValue(QStringLiteral("AlertSoundCommand"), SoundCommand);
    conf.SetValue(QStringLiteral("AlertFlashTab"), FlashTab);
    conf.SetValue(QStringLiteral("AlertMutedMaps"), SortedList(MutedMaps));
    conf.SetValue(QStringLiteral("AlertMutedNodes"), SortedList(MutedNodes));
}

void TAlertSettings::SetMapMuted(const QString &Guid, bool Muted)
{
    Toggle(MutedMaps, Guid, Muted);
}

void TAlertSettings::SetNodeMuted(const QString &Adress, bool Muted)
{
    Toggle(MutedNodes, Adress, Muted);
}
