/*
 * Opens the history database and keeps its schema. A writable open turns on WAL journaling and
 * creates any missing tables; a read-only open only attaches to the file. Prune runs DeleteOlder
 * for each table, and DeleteOlder repeats one prepared delete for each node id.
 */
#include "alerts/THistorySchema.h"

#include <QVector>

#include <sqlite3.h>

namespace HistorySchema {

namespace {

// Every data table is keyed by node first, so a node's rows sit together in time order. The events
// key (node, t, up) lets the insert-or-ignore drop exact repeats.
const char *const kCreate =
    "CREATE TABLE IF NOT EXISTS nodes(id INTEGER PRIMARY KEY, ip TEXT NOT NULL UNIQUE);"
    "CREATE TABLE IF NOT EXISTS minutes(node INTEGER NOT NULL, t INTEGER NOT NULL, sent INTEGER NOT NULL,"
    " recv INTEGER NOT NULL, rtt_avg INTEGER NOT NULL, rtt_max INTEGER NOT NULL, PRIMARY KEY(node, t))"
    " WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS quarters(node INTEGER NOT NULL, t INTEGER NOT NULL, sent INTEGER NOT NULL,"
    " recv INTEGER NOT NULL, rtt_avg INTEGER NOT NULL, rtt_max INTEGER NOT NULL, PRIMARY KEY(node, t))"
    " WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS events(node INTEGER NOT NULL, t INTEGER NOT NULL, up INTEGER NOT NULL,"
    " PRIMARY KEY(node, t, up)) WITHOUT ROWID;";

void DeleteOlder(sqlite3 *db, const char *sql, qint64 a)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return;
    // The cutoff stays bound across the loop, because sqlite3_reset keeps bindings; only parameter
    // 1 is rebound to each id.
    sqlite3_bind_int64(stmt, 2, a);
    sqlite3_stmt *nodes = nullptr;
    sqlite3_prepare_v2(db, "SELECT id FROM nodes", -1, &nodes, nullptr);
    QVector<qint64> ids;
    while (nodes && sqlite3_step(nodes) == SQLITE_ROW)
        ids << sqlite3_column_int64(nodes, 0);
    sqlite3_finalize(nodes);
    // Node by node, so each delete walks only its own part of the key.
    for (const qint64 id : ids) {
        sqlite3_bind_int64(stmt, 1, id);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}

} // namespace

sqlite3 *Open(const QString &File, bool ReadOnly, QString *Error)
{
    sqlite3 *db = nullptr;
    const int flags = ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // NOMUTEX leaves the handle without its own locking, so each connection must be used by one
    // thread at a time. A failed open can still return a handle holding the message, which is why
    // it is closed here.
    if (sqlite3_open_v2(File.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        if (Error)
            *Error = QStringLiteral("%1: %2").arg(File, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return nullptr;
    }
    // A statement waits up to two seconds for another connection's lock before it fails as busy.
    sqlite3_busy_timeout(db, 2000);
    if (!ReadOnly) {
        char *message = nullptr;
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        if (sqlite3_exec(db, kCreate, nullptr, nullptr, &message) != SQLITE_OK) {
            if (Error)
                *Error = QStringLiteral("%1: %2").arg(File, QString::fromUtf8(message ? message : "cannot create"));
            sqlite3_free(message);
            sqlite3_close(db);
            return nullptr;
        }
    }
    return db;
}

void Prune(sqlite3 *Db, qint64 MinuteBefore, qint64 QuarterBefore)
{
    DeleteOlder(Db, "DELETE FROM minutes WHERE node = ? AND t < ?", MinuteBefore);
    DeleteOlder(Db, "DELETE FROM quarters WHERE node = ? AND t < ?", QuarterBefore);
    // The events table stores ms, so the minute cutoff is multiplied by 60000.
    DeleteOlder(Db, "DELETE FROM events WHERE node = ? AND t < ?", QuarterBefore * 60000);
}

} // namespace HistorySchema
