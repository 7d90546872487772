/*
 * A top-level window that shows two lists taken from a snapshot function: each worker with its
 * state, and the addresses in the ping pool. Refresh pulls one snapshot, turns it into rows of
 * text and hands each list to SetRows, which rewrites the tree in place. A 500 ms timer repeats
 * Refresh only while the window is shown: showEvent refreshes at once and starts the timer, and
 * hideEvent stops it. Closing emits Closed, and the window then frees itself.
 */
#include "ThreadMonitor.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>

TThreadMonitor::TThreadMonitor(TSource Source, QWidget *parent)
    : QWidget(parent, Qt::Window), FSource(std::move(Source)), FWorkers(new QTreeWidget(this)),
      FPool(new QTreeWidget(this)), FTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Активные потоки"));
    // The window deletes itself after closing, so any holder of the pointer must drop it when
    // Closed arrives.
    setAttribute(Qt::WA_DeleteOnClose);
    FWorkers->setHeaderLabels({QStringLiteral("Поток"), QStringLiteral("Состояние")});
    FWorkers->setRootIsDecorated(false);
    FWorkers->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    FPool->setHeaderLabels({QStringLiteral("Пулл IP")});
    FPool->setRootIsDecorated(false);
    auto *layout = new QHBoxLayout(this);
    // The stretch factors 2 and 1 give the worker list two thirds of the width.
    layout->addWidget(FWorkers, 2);
    layout->addWidget(FPool, 1);
    resize(520, 360);
    // The timer is only configured here; showEvent is what starts it.
    FTimer->setInterval(500);
    connect(FTimer, &QTimer::timeout, this, &TThreadMonitor::Refresh);
}

QString TThreadMonitor::StateText(quint32 Started, quint32 Now)
{
    // Zero is reserved for idle, so a worker whose start tick really was 0 reads as idle.
    if (Started == 0)
        return QStringLiteral("idle");
    // The unsigned subtraction wraps, so a tick counter that rolled over still gives the right
    // span: Started 0xFFFFFFF0 and Now 0x10 give 32ms.
    return QStringLiteral("work - ") + QString::number(quint32(Now - Started)) + QLatin1String("ms");
}

namespace {

// Rewrites the rows in place, so the selection and scroll position survive.
void SetRows(QTreeWidget *tree, const QVector<QStringList> &rows)
{
    // Surplus rows are removed from the end, so the items of the rows that stay, and the selection
    // on them, are kept.
    while (tree->topLevelItemCount() > rows.size())
        delete tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
    for (int i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        if (!item)
            item = new QTreeWidgetItem(tree);
        // Only cells whose text changed are set. Columns beyond the row's length are left as they
        // were.
        for (int c = 0; c < rows[i].size(); ++c)
            if (item->text(c) != rows[i][c])
                item->setText(c, rows[i][c]);
    }
}

} // namespace

void TThreadMonitor::Refresh()
{
    // With an empty source function the lists keep what they show.
    if (!FSource)
        return;
    const TSnapshot snapshot = FSource();
    QVector<QStringList> workers;
    workers.reserve(snapshot.Workers.size());
    for (const TWorker &w : snapshot.Workers)
        workers.append({w.Key, StateText(w.Started, snapshot.Now)});
    SetRows(FWorkers, workers);
    QVector<QStringList> pool;
    pool.reserve(snapshot.PingPool.size());
    for (const QString &ip : snapshot.PingPool)
        pool.append({ip});
    SetRows(FPool, pool);
}

void TThreadMonitor::showEvent(QShowEvent *event)
{
    // The first fill happens before the timer starts, so the window does not stay empty for the
    // first 500 ms.
    Refresh();
    FTimer->start();
    QWidget::showEvent(event);
}

void TThreadMonitor::hideEvent(QHideEvent *event)
{
    FTimer->stop();
    QWidget::hideEvent(event);
}

void TThreadMonitor::closeEvent(QCloseEvent *event)
{
    // The signal goes out before the base handler runs, while the object is still alive.
    emit Closed();
    QWidget::closeEvent(event);
}
