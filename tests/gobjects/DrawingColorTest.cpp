/*
 * Checks how TColor values map to QColor and back, with red in the low byte, green in the next and
 * blue in the third, while system colours resolve through the active group of the application
 * palette. It also fixes the 16-byte stream layout of TShadowParam and checks that reading it
 * drops a cached shadow image.
 */
#include "gobjects/TColor.h"
#include "gobjects/TShadowParam.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

TEST(DrawingColor, PlainAndSystemColoursResolve)
{
    // 0x0000FF has only its low byte set, and that byte becomes red.
    EXPECT_EQ(AlphaColor(0x0000FF, 128), QColor(255, 0, 0, 128));
    // Without an alpha argument the colour is opaque: 0x102030 gives red 0x30, green 0x20, blue
    // 0x10 and alpha 255.
    EXPECT_EQ(AlphaColor(0x102030), QColor(0x30, 0x20, 0x10, 255));
    // A value outside the system range keeps its low three bytes.
    EXPECT_EQ(ColorToRGB(clNone), 0xFFFFFFu);
    const QColor highlight = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(AlphaColor(clHighlight, 200), QColor(highlight.red(), highlight.green(), highlight.blue(), 200));
    const QColor text = QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
    // clWindowText maps to the palette's Text role.
    EXPECT_EQ(ColorToRGB(clWindowText), ColorFromQColor(text));
    // ColorFromQColor packs the other way, so (1, 2, 3) becomes 0x030201.
    EXPECT_EQ(ColorFromQColor(QColor(1, 2, 3)), 0x030201u);
}

TEST(DrawingShadowParam, StreamLayoutIsSixteenBytes)
{
    TShadowParam p;
    p.ShowShadow = true;
    p.ShadowPosition = 1;
    p.ShadowSize = 2;
    p.ShadowColor = 0x80000008;
    p.ShadowIntensivity = 40;
    p.Shadow = QImage(4, 4, QImage::Format_ARGB32);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    // Bytes 4 to 7 hold the flag, position and size, bytes 8 to 11 the colour with its low byte
    // first, and bytes 12 to 15 the intensity (0x28 = 40); the image itself is not written.
    EXPECT_EQ(p.WriteToStream(out), 16);
    EXPECT_EQ(testsupport::ToHex(bytes),
              testsupport::ToHex(testsupport::Hex("00 00 00 00 01 01 02 00 08 00 00 80 28 00 00 00")));

    bytes[0] = char(0x5A); // the first four bytes mean nothing
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TShadowParam back;
    back.Shadow = QImage(2, 2, QImage::Format_ARGB32);
    EXPECT_EQ(back.ReadFromStream(in), 16);
    // Reading clears a shadow image held beforehand, here a 2 × 2 one, so no cached picture
    // survives a load.
    EXPECT_TRUE(back.Shadow.isNull());
    EXPECT_TRUE(back.ShowShadow);
    EXPECT_EQ(back.ShadowPosition, 1);
    EXPECT_EQ(back.ShadowSize, 2);
    EXPECT_EQ(back.ShadowColor, 0x80000008u);
    EXPECT_EQ(back.ShadowIntensivity, 40);
}
