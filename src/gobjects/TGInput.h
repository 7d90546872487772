#pragma once
#include <QtGlobal>

// Mouse and keyboard state as the editor hands it to map objects.
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Bits of the shift state: keys held and buttons down during the event.
enum TShiftStateFlag : quint32 {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};
using TShiftState = quint32;

// A cursor shape the object asks for; 0 is the default cursor. Negative values are
// the stock cursors of the editor (crDefault, crCross, crSizeNS, ...).
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
