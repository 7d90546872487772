#pragma once
#include <QString>

struct sqlite3;

// The history file's tables, shared by the writer and the readers.
//   nodes(id, ip)                                   one per address ever pinged
//   minutes(node, t, sent, recv, rtt_avg, rtt_max)  t: minutes since the epoch
//   quarters(...)                                   the same per quarter hour
//   events(node, t, up)                             t: ms since the epoch
namespace HistorySchema {

// Opens (and on first use creates) the file; null with the reason on failure.
sqlite3 *Open(const QString &File, bool ReadOnly, QString *Error);

inline constexpr const char *kUpsertMinute =
    "INSERT OR REPLACE INTO minutes(node, t, sent, recv, rtt_avg, rtt_max) VALUES (?, ?, ?, ?, ?, ?)";
inline constexpr const char *kUpsertQuarter =
    "INSERT OR REPLACE INTO quarters(node, t, sent, recv, rtt_avg, rtt_max) VALUES (?, ?, ?, ?, ?, ?)";
inline constexpr const char *kInsertEvent = "INSERT OR IGNORE INTO events(node, t, up) VALUES (?, ?, ?)";

// Drops minute rows before MinuteBefore and quarter rows and events before
// QuarterBefore (both in minutes since the epoch).
void Prune(sqlite3 *Db, qint64 MinuteBefore, qint64 QuarterBefore);

} // namespace HistorySchema
