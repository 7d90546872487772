/*
 * Keeps the find history in FItems, newest first, each text once regardless of case, capped at
 * MaxCount.
 */
#include "app/TFindHistory.h"

void TFindHistory::Load(const QStringList &newestFirst)
{
    FItems.clear();
    for (const QString &text : newestFirst) {
        // Stops once MaxCount distinct entries are kept, so older texts further down are dropped.
        if (FItems.size() >= MaxCount)
            break;
        if (!FItems.contains(text, Qt::CaseInsensitive))
            FItems.append(text);
    }
}

void TFindHistory::Add(const QString &text)
{
    // Walks backwards so that removeAt does not shift entries still to be checked; the new
    // spelling then goes on top.
    for (int i = FItems.size() - 1; i >= 0; --i)
        if (FItems.at(i).compare(text, Qt::CaseInsensitive) == 0)
            FItems.removeAt(i);
    FItems.prepend(text);
    while (FItems.size() > MaxCount)
        FItems.removeLast();
}

QStringList TFindHistory::Matching(const QString &prefix) const
{
    QStringList result;
    for (const QString &text : FItems)
        if (text.startsWith(prefix, Qt::CaseInsensitive))
            result.append(text);
    return result;
}
