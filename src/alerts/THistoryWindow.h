#pragma once
#include "alerts/THistoryReader.h"

#include <QDialog>

class QLabel;
class QTreeWidget;
class THistoryChart;

// "История" of one node: the chart of its round-trip times with its outages, the
// list of outages, and an export of what is shown to CSV.
class THistoryWindow : public QDialog
{
    Q_OBJECT
public:
    THistoryWindow(const QString &File, const QString &Ip, const QString &Name, QWidget *parent = nullptr);

    THistoryChart &Chart() const { return *FChart; }
    QTreeWidget &OutageList() const { return *FOutageList; }
    // Writes the rows of the shown range; empty text or the reason it failed.
    QString ExportCsv(const QString &FileName) const;
    // Shows the last Ms milliseconds up to now.
    void ShowLast(qint64 Ms);

private:
    void Reload();

    THistoryReader FReader;
    QString FIp;
    THistoryChart *FChart;
    QTreeWidget *FOutageList;
    QLabel *FSummary;
    QVector<THistoryPoint> FPoints;
    QVector<TOutage> FOutages;
};
