#pragma once
#include "gobjects/TColor.h"

#include <QImage>

class QIODevice;
class TStreamReader;
class TStreamWriter;

// The soft drop shadow of a text: its settings and the cached shadow image.
struct TShadowParam
{
    // The cached shadow; null when it must be made again. Holders drop it on every
    // change of the text, the font or these settings.
    QImage Shadow;
    bool ShowShadow = false;
    quint8 ShadowPosition = 0;
    quint8 ShadowSize = 0;
    TColor ShadowColor = clBlack;
    quint8 ShadowIntensivity = 0;

    void DropShadow() { Shadow = QImage(); }

    // The 16-byte stream layout: 4 bytes of no meaning, ShowShadow, ShadowPosition,
    // ShadowSize, padding, ShadowColor (32-bit), ShadowIntensivity, 3 bytes padding.
    static constexpr int StreamSize = 16;
    qint64 WriteToStream(QIODevice &stream) const;
    qint64 WriteToStream(TStreamWriter &out) const;
    // Leaves the cache empty. Throws EKorvaneError when fewer than 16 bytes are left.
    qint64 ReadFromStream(QIODevice &stream);
    qint64 ReadFromStream(TStreamReader &in);
};
