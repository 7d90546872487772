#pragma once
#include "DirectoryValueText.h"
#include "platform/Directory.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>

class TDirectoryUserTable;

// The directory thread: reads every user account of the directory into the user
// table, one pass after another with a long wait between them, until told to
// terminate; then it empties the table. A pass that fails in any way ends quietly
// and the next one runs after the wait.
class TADInfoThread : public QThread
{
public:
    // What one pass searches: a directory and its base; null when none is configured.
    struct TSource
    {
        std::unique_ptr<platform::Directory> Directory;
        QString Base;
    };
    using TSourceFactory = std::function<TSource()>;

    static constexpr int kPassWaitMs = 1000 * 500;

    TADInfoThread(TDirectoryUserTable &Table, TSourceFactory Sources, int PassWaitMs = kPassWaitMs);
    ~TADInfoThread() override;

    // Started once, freed by itself when it ends; the table must outlive it.
    static TADInfoThread *Start(TDirectoryUserTable &Table, TSourceFactory Sources);

    // Ends the current wait or search soon; the thread then frees its table and ends.
    void Terminate();
    // Ends the current wait: the next pass starts at once (new credentials, say).
    void RunSoon();
    bool Terminated() const { return FTerminated.load(); }
    // Passes finished so far, and the outcome of the last one.
    int Passes() const { return FPasses.load(); }
    platform::DirectoryOutcome LastOutcome() const;

    // The query of one pass under a base: every user account, the table's attributes.
    static platform::DirectoryQuery Query(const QString &Base);
    // One pass: the table's users, updated with every account read, installed when
    // the search ends (users are never dropped; changed accounts are overwritten).
    static platform::DirectoryOutcome Pass(platform::Directory &Directory, const platform::DirectoryQuery &Query,
                                           TDirectoryUserTable &Table, const platform::Directory::CancelCheck &Cancelled,
                                           const DirectoryValueText::TTimeFormat &Format = {});

protected:
    void run() override;

private:
    bool Wait(int Ms);

    TDirectoryUserTable &FTable;
    TSourceFactory FSources;
    int FPassWaitMs;
    std::atomic<bool> FTerminated{false};
    bool FRunSoon = false; // under FWaitLock
    std::atomic<int> FPasses{0};
    mutable QMutex FWaitLock;
    QWaitCondition FWake;
    platform::DirectoryOutcome FLastOutcome;
};
