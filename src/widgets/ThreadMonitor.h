#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

class QTimer;
class QTreeWidget;

// The window "Активные потоки": the ping workers with what each is doing and the
// addresses whose echo is in flight, refreshed every 500 ms while shown. It reads
// through a function, so it knows nothing of the engine that feeds it.
class TThreadMonitor : public QWidget
{
    Q_OBJECT
public:
    struct TWorker
    {
        QString Key;
        quint32 Started = 0; // tick count when its echo started; 0 when idle
    };
    struct TSnapshot
    {
        QVector<TWorker> Workers;
        QStringList PingPool;
        quint32 Now = 0; // tick count of the snapshot
    };
    using TSource = std::function<TSnapshot()>;

    explicit TThreadMonitor(TSource Source, QWidget *parent = nullptr);

    // "work - 12ms" while an echo runs, "idle" otherwise.
    static QString StateText(quint32 Started, quint32 Now);

    // Fills both lists from the source now (the timer calls it too).
    void Refresh();
    QTreeWidget *WorkerList() const { return FWorkers; }
    QTreeWidget *PoolList() const { return FPool; }

signals:
    // The window closed and is about to be freed: the command that opens it is
    // enabled again.
    void Closed();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TSource FSource;
    QTreeWidget *FWorkers;
    QTreeWidget *FPool;
    QTimer *FTimer;
};
