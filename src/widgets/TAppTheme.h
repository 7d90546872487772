#pragma once
#include <QString>

class QPalette;

// The look of the interface: the desktop's light or dark palette, or the one the user
// forces with the setting "Theme" ("auto", "light", "dark"). Maps keep their own
// colours whatever the interface wears: the caller pins their system colours to
// MapPalette() while the interface is dark.
namespace TAppTheme {

enum TMode { tmAuto, tmLight, tmDark };

TMode ModeFromText(const QString &Text); // anything unknown is tmAuto
QString ModeText(TMode Mode);
// The mode the settings hold.
TMode SettingMode();
void SetSettingMode(TMode Mode);

// Whether the desktop asks for a dark look: the desktop portal's colour scheme, then
// GTK_THEME, then how dark the palette the desktop gave the program is.
bool DesktopPrefersDark();

QPalette DarkPalette();
QPalette LightPalette();
bool IsDark(const QPalette &Palette);

// Dresses the running application for the mode; true when it ends up dark.
bool Apply(TMode Mode);
// The light palette maps take their system colours from while the interface is dark.
QPalette MapPalette();

} // namespace TAppTheme
