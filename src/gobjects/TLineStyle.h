#pragma once
#include "gobjects/TColor.h"

// Line cap codes as the map files store them.
enum TLineCap : int {
    lcFlat = 0,
    lcSquare = 1,
    lcRound = 2,
    lcTriangle = 3,
    lcNoAnchor = 16,
    lcSquareAnchor = 17,
    lcRoundAnchor = 18,
    lcDiamondAnchor = 19,
    lcArrowAnchor = 20,
};

// Dash styles as the map files store them.
enum TDashStyle : int {
    dsSolid = 0,
    dsDash = 1,
    dsDot = 2,
    dsDashDot = 3,
    dsDashDotDot = 4,
};

// Everything that decides how a line is stroked.
struct TLineStyle
{
    TColor Color = clBlack;
    int Width = 0; // 0 draws the thinnest line
    quint8 Alpha = 255;
    int StartCap = lcFlat;
    int EndCap = lcFlat;
    int DashStyle = dsSolid;
    // The adjustable arrow of cap 20, in multiples of the pen width.
    bool ArrowFill = false;
    int ArrowHeight = 5;
    int ArrowWidth = 3;
};
