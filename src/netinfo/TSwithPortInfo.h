#pragma once
#include "TSwithInfoGetThread.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QWidget;
class TSwithDeviceInfo;
struct TSwithSchemeRow;

// The switch view: the address of a device, its system data, its interface grid
// and the connection scheme of its ports matched to the project's known nodes.
class TSwithPortInfo : public QWidget, private TSwithInfoReceiver
{
public:
    explicit TSwithPortInfo(QWidget *parent = nullptr);
    ~TSwithPortInfo() override;

    QComboBox *AddressBox() const { return FAddress; }
    QAction *RefreshAction() const { return FRefresh; }
    QAction *PrintAction() const { return FPrint; }
    QPlainTextEdit *SystemData() const { return FSystemData; }
    QTreeWidget *InterfaceGrid() const { return FInterfaceGrid; }
    QTreeWidget *Scheme() const { return FScheme; }
    QTabWidget *Pages() const { return FPages; }
    bool Querying() const { return FThread != nullptr; }

    // "Обновить": queries the device in the address box.
    void Refresh();
    // The settings used by the next query (the view loads the stored ones).
    SnmpSettings Settings() const;
    void SetSettings(const SnmpSettings &settings);

private:
    void SystemDataReady(const QStringList &lines) override;
    void InterfacesReady(TSwithDeviceInfo &info) override;
    void QueryFinished(const QString &host) override;

    QWidget *CreateSettingsBar();
    QTreeWidget *CreateGrid(const QString &name);
    void FillInterfaceGrid(const TSwithDeviceInfo &info);
    void FillScheme(const std::vector<TSwithSchemeRow> &rows);
    void FitColumns(QTreeWidget *grid);
    void UpdateActions();
    void VersionChanged();
    void CopyRows(QTreeWidget *grid);
    void PrintActiveGrid();

    QComboBox *FAddress = nullptr;
    QAction *FRefresh = nullptr;
    QAction *FPrint = nullptr;
    QComboBox *FVersion = nullptr;
    QLineEdit *FCommunity = nullptr;
    QLineEdit *FUser = nullptr;
    QLineEdit *FAuthPass = nullptr;
    QLineEdit *FPrivPass = nullptr;
    QList<QWidget *> FV3Widgets;
    QList<QWidget *> FCommunityWidgets;
    QPlainTextEdit *FSystemData = nullptr;
    QTabWidget *FPages = nullptr;
    QTreeWidget *FInterfaceGrid = nullptr;
    QTreeWidget *FScheme = nullptr;
    QPointer<TSwithInfoGetThread> FThread;
    SnmpSettings FSettings;
};
