#pragma once

class QPalette;

// The palette system colours are taken from instead of the application's, so a
// dark interface leaves the maps as they were drawn. Reset: the application's again.
void SetSystemColorPalette(const QPalette &palette);
void ResetSystemColorPalette();
// The palette map drawing resolves colours through: the pinned one, else the
// application's (also the default text colour of formatted text frames).
QPalette SystemColorPalette();
