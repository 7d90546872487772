#pragma once
#include <QStringList>

// What was searched for, newest first, each text once (compared without regard to
// case), at most twenty entries.
class TFindHistory
{
public:
    static constexpr int MaxCount = 20;

    // Takes a stored list as it is, dropping repeats and what exceeds the limit.
    void Load(const QStringList &newestFirst);
    // Puts the text on top, removing an equal entry first.
    void Add(const QString &text);
    const QStringList &Items() const { return FItems; }
    // The entries that begin with the prefix, without regard to case, in history order.
    QStringList Matching(const QString &prefix) const;

private:
    QStringList FItems;
};
