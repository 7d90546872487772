/*
 * Checks the two string lists the window keeps in its settings. The recent-file list holds at most
 * four paths, newest first; a path added again moves to the top with its latest spelling, matched
 * without regard to case, and an empty path is skipped. The find history is capped at MaxCount
 * entries and keeps one entry per case-insensitive text. Load takes a stored list in the order
 * given.
 */
#include "QtPrinters.h"
#include "app/TFindHistory.h"
#include "app/TRecentFiles.h"

#include <gtest/gtest.h>

TEST(RecentFiles, KeepsFourNewestOnTopAndMovesARepeatWhateverItsCase)
{
    struct Case
    {
        QStringList added;
        QStringList expected;
    } cases[] = {
        {{"a", "b"}, {"b", "a"}},
        {{"a", "b", "c", "d", "e"}, {"e", "d", "c", "b"}},
        {{"/x/A.net", "/x/b.net", "/x/a.NET"}, {"/x/a.NET", "/x/b.net"}},
        {{"a", "", "b"}, {"b", "a"}},
    };
    for (const Case &c : cases) {
        TRecentFiles list;
        for (const QString &path : c.added)
            list.Add(path);
        EXPECT_EQ(list.Files(), c.expected) << c.added.join(QLatin1Char(',')).toStdString();
    }

    TRecentFiles restored;
    restored.Load({"new", "mid", "old"});
    EXPECT_EQ(restored.Files(), QStringList({"new", "mid", "old"}));
    // Caption keeps only the name after the last slash or backslash, puts "&" and the number in
    // front, and doubles each "&" in the name so it shows literally.
    EXPECT_EQ(TRecentFiles::Caption(2, QStringLiteral("/home/a&b/R&D.net")), QStringLiteral("&2 R&&D.net"));
    EXPECT_EQ(TRecentFiles::Caption(1, QStringLiteral("C:\\maps\\plan.net")), QStringLiteral("&1 plan.net"));
}

TEST(FindHistory, NewestFirstOnceEachAtMostTwenty)
{
    TFindHistory history;
    for (int i = 1; i <= 25; ++i)
        history.Add(QStringLiteral("host%1").arg(i));
    ASSERT_EQ(history.Items().size(), TFindHistory::MaxCount);
    EXPECT_EQ(history.Items().first(), QStringLiteral("host25"));
    // Twenty-five adds into twenty places push out host1 to host5, so host6 is the oldest one
    // left.
    EXPECT_EQ(history.Items().last(), QStringLiteral("host6"));

    history.Add(QStringLiteral("HOST10"));
    EXPECT_EQ(history.Items().first(), QStringLiteral("HOST10"));
    EXPECT_EQ(history.Items().size(), TFindHistory::MaxCount);
    // Matching is a case-insensitive prefix test that keeps history order, so the re-added HOST10
    // comes first and host19 down to host11 follow.
    EXPECT_EQ(history.Matching(QStringLiteral("Host1")),
              QStringList({"HOST10", "host19", "host18", "host17", "host16", "host15", "host14", "host13", "host12",
                           "host11"}));

    TFindHistory stored;
    stored.Load({"a", "A", "b"});
    // The second "A" repeats "a" without regard to case and is dropped, and the first spelling
    // stays.
    EXPECT_EQ(stored.Items(), QStringList({"a", "b"}));
}
