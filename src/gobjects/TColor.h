#pragma once
#include <QtGlobal>

// Colours stay Windows colour values as the files store them: 0x00BBGGRR, system
// colours 0x80000000 | index, and clNone for "no colour".
using TColor = quint32;

constexpr TColor clNone = 0x1FFFFFFF;
