#pragma once
#include "TQueryReply.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTreeWidget;
class QTreeWidgetItem;
class TNLServerCoonnectionManager;

// The result of one filter_get request as a grid: one row per record, the asked
// columns first, then every further field the server sent.
class TNLSQVisualizator : public QWidget
{
    Q_OBJECT
public:
    TNLSQVisualizator(TNLServerCoonnectionManager &Manager, QWidget *Parent = nullptr);

    QStringList Columns() const { return FColumns; }
    void SetColumns(const QStringList &Value) { FColumns = Value; }
    QString Filter() const { return FFilter; }
    void SetFilter(const QString &Value) { FFilter = Value; }
    // Rows get check boxes (checked when they arrive), for picking records.
    void SetCheckable(bool Value) { FCheckable = Value; }

    void DoRequest();
    bool Loaded() const { return FLoaded; }
    bool Failed() const { return FFailed; }
    // What the server said when the request failed (cut to a readable length).
    QString ErrorText() const { return FErrorText; }
    int RowCount() const;
    // The records of the checked rows, in row order.
    QList<TQueryRecord> CheckedRecords() const;
    void SetAllChecked(bool Checked);
    QTreeWidget *Grid() const { return FGrid; }
    // The name of the record a grid row shows.
    QString RecordName(const QTreeWidgetItem *Row) const;

signals:
    void DlListComplite();
    void ChecksChanged();

private:
    void ReplyArrived(const QStringList &Lines);
    void Fill(const QList<TQueryRecord> &Records);
    QString Caption(const QString &Field) const;
    void ShowHeaderMenu(const QPoint &At);
    void ShowGridMenu(const QPoint &At);

    TNLServerCoonnectionManager &FManager;
    QStringList FColumns;
    QString FFilter;
    bool FCheckable = false;
    bool FLoaded = false;
    bool FFailed = false;
    QString FErrorText;
    int FRequest = 0;
    QList<TQueryRecord> FRecords;
    QTreeWidget *FGrid;
    QWidget *FWaiting;
    QLabel *FWaitingText;
    QProgressBar *FAnimation;
};
