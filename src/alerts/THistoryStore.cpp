/*
 * Records pings and state changes into the history file on a background thread. The window's
 * thread only appends to two queues under a mutex. The writer wakes every FlushMs, or on a flush
 * or stop request, takes both queues and writes them in one transaction. Pings are folded into
 * per-node minute and quarter buckets, which are written when a newer bucket starts or when they
 * go stale. Flush blocks until a pass that began after the request is done, open buckets included.
 */
#include "alerts/THistoryStore.h"

#include "alerts/THistorySchema.h"
#include "alerts/TNodeTransition.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QVector>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <sqlite3.h>

namespace {

struct TPing
{
    QString Ip;
    qint64 AtMs;
    quint32 Rtt;
    bool Online;
};

// The pings of one node inside one bucket of time.
struct TBucket
{
    // -1 matches no real minute, so the first ping always starts a real bucket.
    qint64 Minute = -1; // the bucket's first minute since the epoch
    int Sent = 0;
    int Recv = 0;
    qint64 RttSum = 0;
    quint32 RttMax = 0;

    void Add(const TPing &p)
    {
        ++Sent;
        if (p.Online) {
            ++Recv;
            RttSum += p.Rtt;
            RttMax = std::max(RttMax, p.Rtt);
        }
    }
};

struct TNodeBuckets
{
    qint64 Id = 0;
    TBucket Minute;
    TBucket Quarter;
};

class TStatement
{
public:
    // A failed prepare leaves FStmt null, which Ok reports; finalizing null does nothing.
    TStatement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &FStmt, nullptr); }
    ~TStatement() { sqlite3_finalize(FStmt); }
    TStatement(const TStatement &) = delete;
    TStatement &operator=(const TStatement &) = delete;
    sqlite3_stmt *get() const { return FStmt; }
    bool Ok() const { return FStmt != nullptr; }

private:
    sqlite3_stmt *FStmt = nullptr;
};

} // namespace

// The writer thread and everything it owns; the window's thread touches only the
// queue, under the lock.
class THistoryStore::TWriter
{
public:
    // Retention is at least one day and the flush period at least 10 ms. If the open fails, FError
    // holds the reason and no thread starts, so Ok is false and Flush returns at once.
    TWriter(const QString &file, int retentionDays, int flushMs)
        : FFile(file), FRetentionDays(std::max(1, retentionDays)), FFlushMs(std::max(10, flushMs))
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QString error;
        FDb = HistorySchema::Open(file, false, &error);
        if (!FDb) {
            FError = error;
            return;
        }
        FInsertMinute = std::make_unique<TStatement>(FDb, HistorySchema::kUpsertMinute);
        FInsertQuarter = std::make_unique<TStatement>(FDb, HistorySchema::kUpsertQuarter);
        FInsertEvent = std::make_unique<TStatement>(FDb, HistorySchema::kInsertEvent);
        FFindNode = std::make_unique<TStatement>(FDb, "SELECT id FROM nodes WHERE ip = ?");
        FAddNode = std::make_unique<TStatement>(FDb, "INSERT INTO nodes(ip) VALUES (?)");
        FThread = std::thread([this] { Run(); });
    }

    ~TWriter()
    {
        // The thread is joined before the statements and the database close, because its last pass
        // still writes after it sees FStop.
        if (FThread.joinable()) {
            {
                std::lock_guard lock(FMutex);
                FStop = true;
            }
            FWake.notify_all();
            FThread.join();
        }
        FInsertMinute.reset();
        FInsertQuarter.reset();
        FInsertEvent.reset();
        FFindNode.reset();
        FAddNode.reset();
        sqlite3_close(FDb);
    }

    // A writer that cannot keep up (a full disk, a stalled file system) costs pings
    // from the history, never the window's memory.
    static constexpr int kMaxQueued = 1 << 20;

    void Push(TPing ping)
    {
        std::lock_guard lock(FMutex);
        if (FPings.size() < kMaxQueued)
            FPings.push_back(std::move(ping));
    }

    void Push(const TNodeTransition &change)
    {
        std::lock_guard lock(FMutex);
        FChanges.push_back(change);
    }

    void Flush()
    {
        if (!FThread.joinable())
            return;
        std::unique_lock lock(FMutex);
        // Each request gets a number, and the caller waits until a finished pass reaches it. A
        // pass that captured its number before this call cannot release the wait.
        const quint64 wanted = ++FFlushRequested;
        FWake.notify_all();
        FFlushed.wait(lock, [&] { return FFlushDone >= wanted; });
    }

    QString FFile;
    QString FError;

private:
    void Run()
    {
        std::unique_lock lock(FMutex);
        for (;;) {
            FWake.wait_for(lock, std::chrono::milliseconds(FFlushMs),
                           [&] { return FStop || FFlushRequested > FFlushDone; });
            const bool closeBuckets = FStop || FFlushRequested > FFlushDone;
            const quint64 request = FFlushRequested;
            // The queues are swapped out under the lock and written with the lock released, so
            // Push never waits on the disk.
            QVector<TPing> pings = std::exchange(FPings, {});
            QVector<TNodeTransition> changes = std::exchange(FChanges, {});
            const bool stop = FStop;
            lock.unlock();
            Write(pings, changes, closeBuckets);
            lock.lock();
            // Only the number captured before writing is marked done. A flush asked for during the
            // write waits for the next pass.
            FFlushDone = request;
            FFlushed.notify_all();
            if (stop)
                return;
        }
    }

    // An id comes from the cache, then from the nodes table, or else from a new row's rowid. 0
    // means not found, since assigned rowids start at 1.
    qint64 NodeId(const QString &ip)
    {
        const auto it = FNodeIds.constFind(ip);
        if (it != FNodeIds.constEnd())
            return *it;
        const QByteArray utf8 = ip.toUtf8();
        qint64 id = 0;
        sqlite3_bind_text(FFindNode->get(), 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(FFindNode->get()) == SQLITE_ROW)
            id = sqlite3_column_int64(FFindNode->get(), 0);
        sqlite3_reset(FFindNode->get());
        if (id == 0) {
            sqlite3_bind_text(FAddNode->get(), 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            sqlite3_step(FAddNode->get());
            sqlite3_reset(FAddNode->get());
            id = sqlite3_last_insert_rowid(FDb);
        }
        FNodeIds.insert(ip, id);
        return id;
    }

    // The average is rounded to the nearest ms: 3 answers summing 10 ms give (10 + 1) / 3 = 3.
    // With no answers the average is 0.
    static void WriteBucket(sqlite3_stmt *stmt, qint64 node, const TBucket &b)
    {
        if (b.Sent == 0)
            return;
        sqlite3_bind_int64(stmt, 1, node);
        sqlite3_bind_int64(stmt, 2, b.Minute);
        sqlite3_bind_int(stmt, 3, b.Sent);
        sqlite3_bind_int(stmt, 4, b.Recv);
        sqlite3_bind_int64(stmt, 5, b.Recv ? (b.RttSum + b.Recv / 2) / b.Recv : 0);
        sqlite3_bind_int64(stmt, 6, b.RttMax);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }

    // A ping that starts a new bucket closes the one before it.
    void Fold(const TPing &p)
    {
        TNodeBuckets &n = FOpen[p.Ip];
        if (n.Id == 0)
            n.Id = NodeId(p.Ip);
        // A quarter starts at a minute divisible by 15, so minute 1,000,007 falls in the quarter
        // starting at 1,000,005.
        const qint64 minute = p.AtMs / 60000;
        const qint64 quarter = minute - minute % 15;
        if (n.Minute.Minute != minute) {
            WriteBucket(FInsertMinute->get(), n.Id, n.Minute);
            n.Minute = TBucket{minute};
        }
        if (n.Quarter.Minute != quarter) {
            WriteBucket(FInsertQuarter->get(), n.Id, n.Quarter);
            n.Quarter = TBucket{quarter};
        }
        n.Minute.Add(p);
        n.Quarter.Add(p);
        FLatestMs = std::max(FLatestMs, p.AtMs);
    }

    void WriteChange(const TNodeTransition &c)
    {
        sqlite3_stmt *stmt = FInsertEvent->get();
        sqlite3_bind_int64(stmt, 1, NodeId(c.Ip));
        sqlite3_bind_int64(stmt, 2, c.SinceMs);
        sqlite3_bind_int(stmt, 3, c.Up ? 1 : 0);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
        // Time is taken from the data, not the clock, so stale closing and pruning follow the
        // newest recorded timestamp.
        FLatestMs = std::max(FLatestMs, c.AtMs);
    }

    void Write(const QVector<TPing> &pings, const QVector<TNodeTransition> &changes, bool closeBuckets)
    {
        if (pings.isEmpty() && changes.isEmpty() && !closeBuckets)
            return;
        // Each pass is one transaction, so its rows commit together.
        sqlite3_exec(FDb, "BEGIN", nullptr, nullptr, nullptr);
        for (const TPing &p : pings)
            Fold(p);
        for (const TNodeTransition &c : changes)
            WriteChange(c);
        if (closeBuckets) {
            // Written as they stand; the next pings of the same minute replace them.
            for (const TNodeBuckets &n : std::as_const(FOpen)) {
                WriteBucket(FInsertMinute->get(), n.Id, n.Minute);
                WriteBucket(FInsertQuarter->get(), n.Id, n.Quarter);
            }
        } else {
            CloseStaleBuckets();
        }
        PruneNowAndThen();
        sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr);
    }

    // Once a minute: the buckets of nodes no longer pinged are written and emptied.
    void CloseStaleBuckets()
    {
        // This runs once per new data minute. A bucket older than the newest minute is written and
        // reset to empty, so the node's next ping starts fresh and nothing is written twice.
        const qint64 minute = FLatestMs / 60000;
        if (minute == FClosedMinute)
            return;
        FClosedMinute = minute;
        const qint64 quarter = minute - minute % 15;
        for (TNodeBuckets &n : FOpen) {
            if (n.Minute.Sent && n.Minute.Minute < minute) {
                WriteBucket(FInsertMinute->get(), n.Id, n.Minute);
                n.Minute = TBucket{};
            }
            if (n.Quarter.Sent && n.Quarter.Minute < quarter) {
                WriteBucket(FInsertQuarter->get(), n.Id, n.Quarter);
                n.Quarter = TBucket{};
            }
        }
    }

    // Once per simulated or real hour: rows past their age go, node by node, so
    // each delete walks its own part of the key.
    void PruneNowAndThen()
    {
        const qint64 hour = FLatestMs / 3600000;
        // FLatestMs 0 means nothing has been seen yet, so nothing is pruned.
        if (hour == FPrunedHour || FLatestMs == 0)
            return;
        FPrunedHour = hour;
        const qint64 nowMinute = FLatestMs / 60000;
        // With 30 days of retention, quarter rows and events older than 43,200 minutes before the
        // newest minute are removed.
        HistorySchema::Prune(FDb, nowMinute - qint64(kMinuteRowsHours) * 60,
                             nowMinute - qint64(FRetentionDays) * 1440);
    }

    const int FRetentionDays;
    const int FFlushMs;
    sqlite3 *FDb = nullptr;
    std::unique_ptr<TStatement> FInsertMinute, FInsertQuarter, FInsertEvent, FFindNode, FAddNode;
    QHash<QString, qint64> FNodeIds;
    QHash<QString, TNodeBuckets> FOpen;
    qint64 FLatestMs = 0;
    qint64 FPrunedHour = -1;
    qint64 FClosedMinute = -1;

    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FFlushed;
    QVector<TPing> FPings;
    QVector<TNodeTransition> FChanges;
    quint64 FFlushRequested = 0;
    quint64 FFlushDone = 0;
    bool FStop = false;
    std::thread FThread;
};

THistoryStore::THistoryStore(const QString &File, int RetentionDays, int FlushMs)
    : FWriter(std::make_unique<TWriter>(File, RetentionDays, FlushMs))
{
}

THistoryStore::~THistoryStore() = default;

bool THistoryStore::Ok() const
{
    return FWriter->FError.isEmpty();
}

QString THistoryStore::Error() const
{
    return FWriter->FError;
}

QString THistoryStore::File() const
{
    return FWriter->FFile;
}

void THistoryStore::RecordPing(const QString &Ip, bool Online, quint32 RttMs, qint64 NowMs)
{
    // If the file failed to open, pings and transitions are dropped without notice.
    if (Ok())
        FWriter->Push(TPing{Ip, NowMs, RttMs, Online});
}

void THistoryStore::RecordTransition(const TNodeTransition &Change)
{
    if (Ok())
        FWriter->Push(Change);
}

void THistoryStore::Flush()
{
    FWriter->Flush();
}

QString THistoryStore::DefaultFile()
{
    // An explicit data folder wins. Otherwise the XDG data home, or ~/.local/share when it is
    // unset, gets the application's subfolder.
    QString folder = qEnvironmentVariable("KORVANE_DATA_DIR");
    if (folder.isEmpty()) {
        QString data = qEnvironmentVariable("XDG_DATA_HOME");
        if (data.isEmpty())
            data = QDir::homePath() + QStringLiteral("/.local/share");
        folder = data + QStringLiteral("/Halvo/korvane");
    }
    return folder + QStringLiteral("/history.sqlite");
}
