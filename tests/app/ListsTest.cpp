#include "QtPrinters.h"
#include "app/TFindHistory.h"
#include "app/TPathEllipsis.h"
#include "app/TRecentFiles.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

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
    EXPECT_EQ(history.Items().last(), QStringLiteral("host6"));

    history.Add(QStringLiteral("HOST10"));
    EXPECT_EQ(history.Items().first(), QStringLiteral("HOST10"));
    EXPECT_EQ(history.Items().size(), TFindHistory::MaxCount);
    EXPECT_EQ(history.Matching(QStringLiteral("Host1")),
              QStringList({"HOST10", "host19", "host18", "host17", "host16", "host15", "host14", "host13", "host12",
                           "host11"}));

    TFindHistory stored;
    stored.Load({"a", "A", "b"});
    EXPECT_EQ(stored.Items(), QStringList({"a", "b"}));
}

TEST(PathEllipsis, ShortensTheMiddleAndKeepsTheFileName)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    const QString deep = QStringLiteral("/home/anna/projects/networks/branch-offices/north/plant.net");
    const QString longName = QStringLiteral("/srv/a-very-long-project-file-name-for-the-whole-company-network.net");
    struct Case
    {
        QString path;
        int width;
        QString starts, ends;
    } cases[] = {
        {QStringLiteral("/srv/plan.net"), 200, QStringLiteral("/srv/plan.net"), QStringLiteral("/srv/plan.net")},
        {deep, 200, QStringLiteral("/home"), QStringLiteral(".../plant.net")},
        {QStringLiteral("C:\\Users\\anna\\Documents\\Korvane\\maps\\office\\plant.net"), 200, QStringLiteral("C:\\"),
         QStringLiteral("...\\plant.net")},
        {longName, 200, QStringLiteral(".../a-very"), QStringLiteral("...")},
        {QStringLiteral("plain-name-without-any-folder-at-all-in-it.net"), 120, QStringLiteral("plain"),
         QStringLiteral("...")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString shown = PathEllipsis(c.path, metrics, c.width);
        EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(c.starts)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.ends)) << shown.toStdString();
    }
}
