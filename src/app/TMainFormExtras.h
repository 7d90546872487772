#pragma once
#include <QObject>

#include <memory>

class QMenu;
class TAlertCenter;
class TDesktopNotifier;
class TGObjEditor;
class THistoryStore;
class TKorvaneMainForm;
struct TNodeTransition;

// What the window offers beyond the original program, wired in one place: vector
// export of maps, the light or dark interface, alerts when nodes go down, and each
// node's history. Everything it keeps lives in the settings and in files of its own.
class TMainFormExtras : public QObject
{
    Q_OBJECT
public:
    explicit TMainFormExtras(TKorvaneMainForm &Form);
    ~TMainFormExtras() override;

    TAlertCenter &Alerts() const { return *FAlerts; }
    THistoryStore *History() const { return FHistory.get(); }

private:
    void AddVectorExport(QMenu *Tools);
    void ExportVector();
    void AddThemeMenu(QMenu *Settings);
    void AddAlertsMenu(QMenu *Settings);
    void AddNodeItems();
    void WireEngine();
    bool Muted(const QString &Ip) const;
    QString NameOf(const QString &Ip) const;
    void OnAlerted(const TNodeTransition &Change);
    void OnNotified();
    void FlashMapTab(TGObjEditor *Map);

    TKorvaneMainForm &FForm;
    TAlertCenter *FAlerts;
    std::unique_ptr<TDesktopNotifier> FNotifier;
    std::unique_ptr<THistoryStore> FHistory;
};
