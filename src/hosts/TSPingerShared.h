#pragma once
#include "TAdressResolver.h"

#include <QMutex>
#include <QString>

#include <atomic>

// Settings the engine hands to its workers; shared, so a worker still finishing
// after the engine is gone reads valid memory. Everything is safe across threads.
class TSPingerShared
{
public:
    // The pause P of the workers: base + a random 0..spread-1 ms.
    int PauseMs() const;
    void SetPauseRange(int BaseMs, int SpreadMs);

    QString UserEnumCommand() const;
    void SetUserEnumCommand(const QString &Command);

    TAdressResolver::Config ResolverConfig() const;
    void SetResolverConfig(const TAdressResolver::Config &Config);

private:
    std::atomic<int> FPauseBase{1500};
    std::atomic<int> FPauseSpread{1500};
    mutable QMutex FMutex;
    QString FUserEnumCommand;
    TAdressResolver::Config FResolverConfig;
};
