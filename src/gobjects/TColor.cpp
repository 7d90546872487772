#include "gobjects/TColor.h"
#include "gobjects/SystemColorPalette.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <iterator>
#include <optional>

namespace {

struct TSystemRole
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Windows colour indices (COLOR_SCROLLBAR ... COLOR_MENUBAR) mapped to the palette
// role that plays the same part on a Qt desktop.
TSystemRole SystemRole(quint32 index)
{
    using P = QPalette;
    static const TSystemRole roles[] = {
        {P::Active, P::Midlight},        // 0 scroll bar
        {P::Active, P::Dark},            // 1 desktop
        {P::Active, P::Highlight},       // 2 active caption
        {P::Inactive, P::Mid},           // 3 inactive caption
        {P::Active, P::Window},          // 4 menu
        {P::Active, P::Base},            // 5 window
        {P::Active, P::Shadow},          // 6 window frame
        {P::Active, P::WindowText},      // 7 menu text
        {P::Active, P::Text},            // 8 window text
        {P::Active, P::HighlightedText}, // 9 caption text
        {P::Active, P::Window},          // 10 active border
        {P::Inactive, P::Window},        // 11 inactive border
        {P::Active, P::Dark},            // 12 application workspace
        {P::Active, P::Highlight},       // 13 highlight
        {P::Active, P::HighlightedText}, // 14 highlighted text
        {P::Active, P::Button},          // 15 button face
        {P::Active, P::Dark},            // 16 button shadow
        {P::Disabled, P::Text},          // 17 grey text
        {P::Active, P::ButtonText},      // 18 button text
        {P::Inactive, P::WindowText},    // 19 inactive caption text
        {P::Active, P::Light},           // 20 button highlight
        {P::Active, P::Shadow},          // 21 3-D dark shadow
        {P::Active, P::Midlight},        // 22 3-D light
        {P::Active, P::ToolTipText},     // 23 info text
        {P::Active, P::ToolTipBase},     // 24 info background
        {P::Active, P::Window},          // 25 (unused index)
        {P::Active, P::Link},            // 26 hot light
        {P::Active, P::Highlight},       // 27 active caption gradient
        {P::Inactive, P::Mid},           // 28 inactive caption gradient
        {P::Active, P::Highlight},       // 29 menu highlight
        {P::Active, P::Window},          // 30 menu bar
    };
    if (index < std::size(roles))
        return roles[index];
    return {P::Active, P::Text};
}

std::optional<QPalette> &PinnedPalette()
{
    static std::optional<QPalette> palette;
    return palette;
}

QPalette ApplicationPalette()
{
    if (PinnedPalette())
        return *PinnedPalette();
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               ? QGuiApplication::palette()
               : QPalette();
}

} // namespace

void SetSystemColorPalette(const QPalette &palette)
{
    PinnedPalette() = palette;
}

QPalette SystemColorPalette()
{
    return ApplicationPalette();
}

void ResetSystemColorPalette()
{
    PinnedPalette().reset();
}

TColor ColorFromQColor(const QColor &color)
{
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

TColor ColorToRGB(TColor color)
{
    if (color & clSystemColor) {
        const TSystemRole r = SystemRole(color & 0xFF);
        return ColorFromQColor(ApplicationPalette().color(r.group, r.role));
    }
    return color & 0x00FFFFFF;
}

QColor AlphaColor(TColor color, quint8 alpha)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF), alpha);
}
