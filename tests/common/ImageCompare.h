#pragma once
#include <QString>

#include <gtest/gtest.h>

class QImage;

namespace testsupport {

// How far a rendered picture may stray from its expected PNG: a pixel differs when
// any of its channels (alpha included) differs by more than ChannelDelta, and the
// picture matches while at most MaxDifferentShare of its pixels differ.
struct ImageTolerance
{
    int ChannelDelta = 16;
    double MaxDifferentShare = 0.01;
};

// Compares the image with tests/fixtures/<area>/<name>.png. When that file is
// missing, or KORVANE_UPDATE_EXPECTED=1 is set, the image is written there and the
// comparison fails saying so (look at the picture before committing it). On a
// mismatch the actual image and a diff image are written next to the test
// executable (image-results/) and named in the failure.
::testing::AssertionResult MatchesExpectedImage(const QImage &actual, const QString &area,
                                                const QString &name,
                                                const ImageTolerance &tolerance = {});

// Compares two pictures of the same thing drawn two ways (a raster and a vector
// render) with the same tolerance; on a mismatch both are written to image-results/.
::testing::AssertionResult MatchesImage(const QImage &actual, const QImage &expected, const QString &name,
                                        const ImageTolerance &tolerance = {});

} // namespace testsupport
