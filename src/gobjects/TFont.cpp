/*
 * Holds the fields of a stored Windows-style font record, reports real changes through OnChange
 * and turns the record into a QFont for drawing. Setters and Assign compare before writing, so
 * equal values never notify, and while notifications are blocked changes are not reported later
 * either. Size and SetSize convert between the pixel height at 96 DPI and points using MulDiv
 * rounding.
 */
#include "gobjects/TFont.h"

#include "gobjects/FontFamilies.h"
#include "gobjects/RoundEven.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

// Windows MulDiv: the product divided with rounding, halves away from zero.
int MulDiv(int number, int numerator, int denominator)
{
    const double q = double(number) * numerator / denominator;
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(q < 0 ? std::ceil(q - 0.5) : std::floor(q + 0.5));
}

// Larger fonts come only from damaged files; they would take glyph caches without end.
constexpr int MaxPixelSize = 2000;

} // namespace

// Height -11 is 8 points at 96 DPI; the colour is the system window-text colour, resolved when
// drawn.
TFont::TFont()
    : FName(QStringLiteral("Tahoma")), FHeight(-11), FColor(clWindowText)
{
}

void TFont::Changed()
{
    if (!FBlocked && OnChange)
        OnChange();
}

bool TFont::BlockNotify(bool block)
{
    // Returns the previous state so the caller can restore it, keeping nested blocks from
    // unblocking too early.
    const bool was = FBlocked;
    FBlocked = block;
    return was;
}

// Each generated setter stores and notifies only when the value differs.
#define KORVANE_FONT_SETTER(Setter, Field, Type)                                          \
    void TFont::Setter(Type value)                                                         \
    {                                                                                      \
        if (Field == value)                                                                \
            return;                                                                        \
        Field = value;                                                                     \
        Changed();                                                                         \
    }

KORVANE_FONT_SETTER(SetName, FName, const QString &)
KORVANE_FONT_SETTER(SetHeight, FHeight, int)
KORVANE_FONT_SETTER(SetColor, FColor, TColor)
KORVANE_FONT_SETTER(SetBold, FBold, bool)
KORVANE_FONT_SETTER(SetItalic, FItalic, bool)
KORVANE_FONT_SETTER(SetUnderline, FUnderline, bool)
KORVANE_FONT_SETTER(SetStrikeOut, FStrikeOut, bool)
KORVANE_FONT_SETTER(SetCharset, FCharset, quint8)
KORVANE_FONT_SETTER(SetOrientation, FOrientation, int)
KORVANE_FONT_SETTER(SetQuality, FQuality, quint8)
KORVANE_FONT_SETTER(SetPitch, FPitch, quint8)

#undef KORVANE_FONT_SETTER

int TFont::Size() const
{
    // Height -11 gives -8.25, rounded to -8, so 8 points; a positive cell height gives a negative
    // size.
    return -MulDiv(FHeight, 72, PixelsPerInch);
}

void TFont::SetSize(int points)
{
    // 8 points give 10.67, rounded to 11 and stored as -11, a character height.
    SetHeight(-MulDiv(points, PixelsPerInch, 72));
}

bool TFont::SameAs(const TFont &o) const
{
    return FName == o.FName && FHeight == o.FHeight && FColor == o.FColor && FBold == o.FBold
           && FItalic == o.FItalic && FUnderline == o.FUnderline && FStrikeOut == o.FStrikeOut
           && FCharset == o.FCharset && FOrientation == o.FOrientation
           && FQuality == o.FQuality && FPitch == o.FPitch;
}

void TFont::Assign(const TFont &o)
{
    // Fields are copied directly, bypassing the setters, so a full copy notifies once rather than
    // per field; OnChange and the block flag are not copied.
    if (SameAs(o))
        return;
    FName = o.FName;
    FHeight = o.FHeight;
    FColor = o.FColor;
    FBold = o.FBold;
    FItalic = o.FItalic;
    FUnderline = o.FUnderline;
    FStrikeOut = o.FStrikeOut;
    FCharset = o.FCharset;
    FOrientation = o.FOrientation;
    FQuality = o.FQuality;
    FPitch = o.FPitch;
    Changed();
}

QFont TFont::ToQFont() const
{
    QFont f(ResolveFaceName(FName));
    f.setBold(FBold);
    f.setItalic(FItalic);
    f.setUnderline(FUnderline);
    f.setStrikeOut(FStrikeOut);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    if (FHeight < 0) {
        // Negated in 64 bits because the lowest int has no positive int counterpart, then capped.
        f.setPixelSize(int(std::min<qint64>(-qint64(FHeight), MaxPixelSize)));
    } else {
        // A positive height is the whole cell (ascent + descent); the em is smaller.
        const int cell = FHeight > 0 ? std::min(FHeight, MaxPixelSize) : 16;
        // Measured at 100 px to learn the cell-to-em ratio; a ratio of 1.2 and a cell of 24 give
        // an em of 20 px.
        f.setPixelSize(100);
        const QFontMetricsF m(f);
        const double ratio = (m.ascent() + m.descent()) / 100.0;
        // At least one pixel; a zero ratio from empty metrics falls back to 1 so the division
        // stays finite.
        f.setPixelSize(std::max(1, RoundEven(cell / (ratio > 0 ? ratio : 1.0))));
    }
    return f;
}
