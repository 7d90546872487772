/*
 * Checks that PathEllipsis fits a path into a pixel width. It keeps the start of the path and the
 * file name, and puts "..." in the middle, using the path's own separator. When the file name
 * alone is too wide, the name itself is cut and ends in "...". A path that already fits comes back
 * unchanged.
 */
#include "widgets/TPathEllipsis.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

TEST(PathEllipsis, ShortensTheMiddleAndKeepsTheFileName)
{
    // If this font is missing a substitute is used. The bound still holds, because the width is
    // measured with the same metrics that PathEllipsis is given.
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
        // The width is measured with the same metrics, so "fits" means at most c.width pixels.
        EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(c.starts)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.ends)) << shown.toStdString();
    }
}
