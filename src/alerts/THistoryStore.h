#pragma once
#include <QString>

#include <memory>

struct TNodeTransition;

// Every watched node's round-trip times and up/down changes, kept in an SQLite file
// in the user's data folder. The window's thread only appends to a queue; a writer
// thread of its own folds the pings into per-minute rows (kept a day) and
// quarter-hour rows (kept RetentionDays), writes them in one transaction per batch
// and drops what has grown older than that, so the file stays bounded.
class THistoryStore
{
public:
    static constexpr int kDefaultRetentionDays = 30;
    static constexpr int kMinuteRowsHours = 24;

    // Opens or creates the file; see Error() when it could not.
    explicit THistoryStore(const QString &File, int RetentionDays = kDefaultRetentionDays, int FlushMs = 5000);
    ~THistoryStore(); // writes what is queued, then stops the writer

    bool Ok() const;
    QString Error() const;
    QString File() const;

    // Cheap, for the window's thread: queued for the writer.
    void RecordPing(const QString &Ip, bool Online, quint32 RttMs, qint64 NowMs);
    void RecordTransition(const TNodeTransition &Change);
    // Waits until everything queued so far, and the minutes still open, are in the file.
    void Flush();

    // $XDG_DATA_HOME/Halvo/korvane/history.sqlite; KORVANE_DATA_DIR overrides the folder.
    static QString DefaultFile();

private:
    class TWriter;
    std::unique_ptr<TWriter> FWriter;
};
