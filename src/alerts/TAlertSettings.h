#pragma once
#include <QSet>
#include <QString>

// What the user chose about alerts, kept in the settings (never in a project file):
// "AlertDownAfter" (missed pings, default 3), "AlertNotify", "AlertSound",
// "AlertSoundCommand" (a program and its arguments; empty: the desktop's bell),
// "AlertFlashTab", and the muted maps (GUIDs) and nodes (addresses, any case) in
// "AlertMutedMaps" and "AlertMutedNodes".
struct TAlertSettings
{
    int DownAfter = 3;
    bool Notify = true;
    bool Sound = false;
    QString SoundCommand;
    bool FlashTab = true;
    QSet<QString> MutedMaps;
    QSet<QString> MutedNodes; // lower case

    static TAlertSettings Load();
    void Save() const;

    bool MapMuted(const QString &Guid) const { return MutedMaps.contains(Guid.toLower()); }
    bool NodeMuted(const QString &Adress) const { return MutedNodes.contains(Adress.toLower()); }
    void SetMapMuted(const QString &Guid, bool Muted);
    void SetNodeMuted(const QString &Adress, bool Muted);
};
