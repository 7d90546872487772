#pragma once
#include "gobjects/TColor.h"

#include <QImage>
#include <QSize>
#include <QVector>

class QFont;
class QString;
struct TStringFormat;

namespace ShadowImage {

// The binomial weights of order 2r (r = 1: 1 2 1; r = 2: 1 4 6 4 1 ...).
QVector<int> BinomialWeights(int radius);

// Turns an image of white text on transparent into the soft shadow: a horizontal
// then a vertical blur of R, G and B with radius shadowSize + 1; every pixel then
// takes the shadow colour and the alpha min(Y + intensity, 255) where its luminance
// Y is above 0 (0 elsewhere). Radii above 5 leave the white text as it is.
QImage BlurShadow(const QImage &whiteText, int shadowSize, TColor color, quint8 intensity);

// Draws the text in opaque white into a transparent image of the given size, from
// its origin, and blurs it as above.
QImage MakeShadowImage(const QString &text, const QFont &font, const TStringFormat &format,
                       const QSize &size, int shadowSize, TColor color, quint8 intensity);

} // namespace ShadowImage
