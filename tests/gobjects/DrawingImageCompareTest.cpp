/*
 * Checks MatchesExpectedImage against the drawing/corners fixture. An image with one pixel changed
 * passes the default tolerance but fails a stricter one. A blank image fails with a message naming
 * the written actual and diff pictures, and an image of the wrong size fails.
 */
#include "ImageCompare.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

using testsupport::ImageTolerance;
using testsupport::MatchesExpectedImage;

TEST(DrawingImageCompare, ToleratesSmallDifferencesAndReportsLargeOnes)
{
    // In update mode every comparison would overwrite the expected picture with these fakes.
    if (qgetenv("KORVANE_UPDATE_EXPECTED") == "1")
        GTEST_SKIP() << "not while expected pictures are being rewritten";
    const QString area = QStringLiteral("drawing"), name = QStringLiteral("corners");
    const QImage expected(testsupport::FixturePath(area + QStringLiteral("/corners.png")));
    ASSERT_FALSE(expected.isNull());

    QImage nearly = expected.convertToFormat(QImage::Format_ARGB32);
    nearly.setPixel(0, 0, qRgb(0, 0, 0));          // one pixel far off
    nearly.setPixel(1, 0, qRgb(250, 250, 250));    // one pixel a little off
    EXPECT_TRUE(MatchesExpectedImage(nearly, area, name));
    EXPECT_FALSE(MatchesExpectedImage(nearly, area, name, ImageTolerance{16, 0.0}));

    QImage blank(expected.size(), QImage::Format_ARGB32);
    blank.fill(Qt::white);
    const ::testing::AssertionResult r = MatchesExpectedImage(blank, area, name);
    ASSERT_FALSE(r);
    const std::string message = r.message();
    for (const char *file : {"drawing_corners_actual.png", "drawing_corners_diff.png"}) {
        const size_t at = message.find(file);
        ASSERT_NE(at, std::string::npos) << message;
        // The path is read back as the text from the last space before the file name, so the
        // message must print the directory right in front of it.
        const size_t start = message.rfind(' ', at) + 1;
        // After a failed comparison the named files must exist on disk.
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(message.substr(start, at - start) + file)));
    }

    QImage wrongSize(10, 10, QImage::Format_ARGB32);
    wrongSize.fill(Qt::white);
    EXPECT_FALSE(MatchesExpectedImage(wrongSize, area, name));
}
