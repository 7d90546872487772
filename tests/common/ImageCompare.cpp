/*
 * Compares rendered pictures with expected PNGs under a per-channel tolerance. Both public entry
 * points convert to ARGB32 first and then call `Compare`. `Compare` counts pixels whose largest
 * channel difference exceeds ChannelDelta and accepts the picture while their share stays within
 * MaxDifferentShare. On failure it saves the actual picture and a red diff map in image-results
 * beside the test executable, and the message names those files. A missing expected file, or
 * KORVANE_UPDATE_EXPECTED=1, writes the current picture as the expected one and still fails.
 */
#include "ImageCompare.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace testsupport {

namespace {

// Created on each call, so the folder exists before any save into it.
QString ResultsDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/image-results");
    QDir().mkpath(dir);
    return dir;
}

int ChannelDistance(QRgb a, QRgb b)
{
    // Largest difference over all four channels. For example (10,20,30,255) against (12,20,50,255)
    // gives 20, which is over the default 16.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// Differing pixels in red over a faded copy of the actual picture.
QImage DiffImage(const QImage &actual, const QImage &expected, int delta)
{
    // Reads `expected` at the same coordinates, so it is only called after `Compare` has checked
    // the sizes match.
    QImage diff(actual.size(), QImage::Format_ARGB32);
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
            if (ChannelDistance(a, e) > delta) {
                diff.setPixel(x, y, qRgba(255, 0, 0, 255));
            } else {
                // Maps gray 0..255 to 192..255, a light copy that leaves the red pixels easy to
                // see.
                const int g = 192 + qGray(a) / 4;
                diff.setPixel(x, y, qRgba(g, g, g, 255));
            }
        }
    }
    return diff;
}

// Pixel by pixel; on a mismatch the actual picture and a diff go to image-results/.
::testing::AssertionResult Compare(const QImage &actual, const QImage &expected, const QString &baseName,
                                   const ImageTolerance &tolerance)
{
    const QString base = ResultsDir() + QLatin1Char('/') + baseName;
    const QString actualPath = base + QStringLiteral("_actual.png");
    // With different sizes no pixel comparison is possible, so only the actual picture is saved.
    if (expected.size() != actual.size()) {
        actual.save(actualPath, "PNG");
        return ::testing::AssertionFailure()
               << baseName.toStdString() << ": size " << actual.width() << "x" << actual.height()
               << ", expected " << expected.width() << "x" << expected.height()
               << "; actual picture: " << actualPath.toStdString();
    }

    qint64 different = 0;
    for (int y = 0; y < actual.height(); ++y) {
        // Reading scanlines as QRgb arrays relies on both images having been converted to ARGB32
        // by the callers.
        const QRgb *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const QRgb *e = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x)
            different += ChannelDistance(a[x], e[x]) > tolerance.ChannelDelta;
    }
    const qint64 total = qint64(actual.width()) * actual.height();
    // An empty picture has no pixels to differ and counts as a match. For 100x100 at the default
    // share, 100 differing pixels (0.01) pass and 101 fail.
    const double share = total ? double(different) / double(total) : 0.0;
    if (share <= tolerance.MaxDifferentShare)
        return ::testing::AssertionSuccess();

    const QString diffPath = base + QStringLiteral("_diff.png");
    actual.save(actualPath, "PNG");
    DiffImage(actual, expected, tolerance.ChannelDelta).save(diffPath, "PNG");
    return ::testing::AssertionFailure()
           << baseName.toStdString() << ": " << different << " of " << total
           << " pixels differ by more than " << tolerance.ChannelDelta << " (allowed share "
           << tolerance.MaxDifferentShare << "); actual: " << actualPath.toStdString()
           << ", diff: " << diffPath.toStdString();
}

} // namespace

::testing::AssertionResult MatchesExpectedImage(const QImage &actualIn, const QString &area,
                                                const QString &name,
                                                const ImageTolerance &tolerance)
{
    const QImage actual = actualIn.convertToFormat(QImage::Format_ARGB32);
    const QString expectedPath = FixturePath(area + QLatin1Char('/') + name + QStringLiteral(".png"));
    const bool update = qgetenv("KORVANE_UPDATE_EXPECTED") == "1";
    // Writing an expected picture still fails, so a new reference is never accepted without
    // someone looking at it.
    if (update || !QFileInfo::exists(expectedPath)) {
        QDir().mkpath(QFileInfo(expectedPath).absolutePath());
        if (!actual.save(expectedPath, "PNG"))
            return ::testing::AssertionFailure() << "cannot write " << expectedPath.toStdString();
        return ::testing::AssertionFailure()
               << (update ? "KORVANE_UPDATE_EXPECTED=1: wrote " : "no expected picture; wrote ")
               << expectedPath.toStdString()
               << " from this run; look at it, and commit it if it is right";
    }

    const QImage expected = QImage(expectedPath).convertToFormat(QImage::Format_ARGB32);
    // The area and name are joined with "_" to give one file name inside image-results.
    return Compare(actual, expected, area + QLatin1Char('_') + name, tolerance)
           << ", expected: " << expectedPath.toStdString();
}

::testing::AssertionResult MatchesImage(const QImage &actual, const QImage &expected, const QString &name,
                                        const ImageTolerance &tolerance)
{
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    ::testing::AssertionResult result =
        Compare(actual.convertToFormat(QImage::Format_ARGB32), e, name, tolerance);
    // The expected picture is saved only on failure, next to the actual picture and diff that
    // `Compare` wrote.
    if (!result)
        e.save(ResultsDir() + QLatin1Char('/') + name + QStringLiteral("_expected.png"), "PNG");
    return result;
}

} // namespace testsupport
