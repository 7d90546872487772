/*
 * Holds worker settings that many threads read. The pause pair is two separate atomics; the
 * command and the resolver config share one mutex and are returned as copies.
 */
#include "TSPingerShared.h"

#include <QMutexLocker>
#include <QRandomGenerator>

int TSPingerShared::PauseMs() const
{
    const int spread = FPauseSpread.load();
    // With base 1500 and spread 1500 the pause falls in 1500..2999 ms; a spread of 0 gives exactly
    // the base.
    return FPauseBase.load() + (spread > 0 ? int(QRandomGenerator::global()->bounded(spread)) : 0);
}

void TSPingerShared::SetPauseRange(int BaseMs, int SpreadMs)
{
    FPauseBase = qMax(0, BaseMs);
    FPauseSpread = qMax(0, SpreadMs);
}

QString TSPingerShared::UserEnumCommand() const
{
    QMutexLocker lock(&FMutex);
    return FUserEnumCommand;
}

void TSPingerShared::SetUserEnumCommand(const QString &Command)
{
    QMutexLocker lock(&FMutex);
    FUserEnumCommand = Command;
}

TAdressResolver::Config TSPingerShared::ResolverConfig() const
{
    QMutexLocker lock(&FMutex);
    return FResolverConfig;
}

void TSPingerShared::SetResolverConfig(const TAdressResolver::Config &Config)
{
    QMutexLocker lock(&FMutex);
    FResolverConfig = Config;
}
