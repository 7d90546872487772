/*
 * Tests the text shadow code. ShadowImage::BinomialWeights and BlurShadow turn the luminance of
 * drawn text into a blurred, coloured alpha image. DrawTextWithShadow lays text out in a rectangle
 * 2 px narrower than the target, builds the shadow once into TShadowParam::Shadow, and draws that
 * cached image offset from the text. Further checks cover the shadow size limit, rectangles too
 * small to draw in, reference pictures, and that a layout kept between drawings follows every
 * change.
 */
#include "ImageCompare.h"

#include "gobjects/ShadowImage.h"
#include "gobjects/TFont.h"
#include "gobjects/TShadowParam.h"
#include "gobjects/TStringFormat.h"
#include "gobjects/TTextBlock.h"
#include "gobjects/TextWithShadow.h"

#include <QPainter>

#include <gtest/gtest.h>

using testsupport::MatchesExpectedImage;

namespace {

// A white Arial label font at the given point size.
TFont LabelFont(int points)
{
    TFont f;
    f.SetName(QStringLiteral("Arial"));
    f.SetSize(points);
    f.SetColor(clWhite);
    return f;
}

// Shadow shown, with position 1, size 1, black colour and intensity 40.
TShadowParam DefaultShadow()
{
    TShadowParam p;
    p.ShowShadow = true;
    p.ShadowPosition = 1;
    p.ShadowSize = 1;
    p.ShadowColor = clBlack;
    p.ShadowIntensivity = 40;
    return p;
}

QImage Canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    // A mid-blue background on which both white text and a black shadow show.
    img.fill(QColor(90, 120, 160));
    return img;
}

} // namespace

TEST(DrawingShadowBlur, BinomialWeights)
{
    // BinomialWeights(r) is row 2r of Pascal's triangle: 2r + 1 weights that add up to 4^r.
    EXPECT_EQ(ShadowImage::BinomialWeights(1), (QVector<int>{1, 2, 1}));
    EXPECT_EQ(ShadowImage::BinomialWeights(2), (QVector<int>{1, 4, 6, 4, 1}));
    EXPECT_EQ(ShadowImage::BinomialWeights(5),
              (QVector<int>{1, 10, 45, 120, 210, 252, 210, 120, 45, 10, 1}));
}

TEST(DrawingShadowBlur, BlursLuminanceIntoShadowAlpha)
{
    // One white pixel in the middle; size 1 blurs with 1 4 6 4 1 both ways.
    QImage dot(9, 9, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    dot.setPixel(4, 4, qRgba(255, 255, 255, 255));
    // Colour 0x0000FF puts red 255 into every shadow pixel, with intensity 25.
    const QImage s = ShadowImage::BlurShadow(dot, 1, 0x0000FF, 25);
    ASSERT_EQ(s.size(), QSize(9, 9));
    // 255 * 6 / 16 = 95 across, 95 * 6 / 16 = 35 down; alpha 35 + 25.
    EXPECT_EQ(s.pixel(4, 4), qRgba(255, 0, 0, 60));
    // 255 * 1 / 16 = 15 across, 15 * 6 / 16 = 5 down.
    EXPECT_EQ(qAlpha(s.pixel(2, 4)), 30);
    // (6, 3) is two across, where weight 1 gives 15, and one down, where weight 4 gives 15 * 4 /
    // 16 = 3; adding 25 makes 28.
    EXPECT_EQ(qAlpha(s.pixel(6, 3)), 15 * 4 / 16 + 25);
    EXPECT_EQ(qAlpha(s.pixel(1, 4)), 0); // out of reach stays empty, no intensity
    EXPECT_EQ(qAlpha(s.pixel(4, 7)), 0);

    // At the border the missing neighbours leave the total weight too: 6 / (6 + 4 + 1).
    QImage edge(3, 1, QImage::Format_ARGB32_Premultiplied);
    edge.fill(Qt::transparent);
    edge.setPixel(0, 0, qRgba(255, 255, 255, 255));
    // With clBlack the red, green and blue channels are all 0.
    const QImage e = ShadowImage::BlurShadow(edge, 1, clBlack, 25);
    EXPECT_EQ(e.pixel(0, 0), qRgba(0, 0, 0, 255 * 6 / 11 + 25));
    EXPECT_EQ(qAlpha(e.pixel(2, 0)), 255 * 1 / 11 + 25); // weights 1 4 6 over x = 0..2

    // A radius above 5 does no blur at all.
    EXPECT_EQ(ShadowImage::BlurShadow(dot, 5, clBlack, 25), dot);
}

TEST(DrawingShadowText, ShadowImageIsTheMeasuredTextGrownAndCached)
{
    const TFont font = LabelFont(12);
    const TStringFormat format;
    const QRectF rect(10, 10, 150, 40);
    // Measured in the 148-px layout rectangle, 2 px narrower than rect, as DrawTextWithShadow lays
    // the text out.
    const QRect measured =
        MeasureText(QStringLiteral("Korvane"), font, QRectF(10, 10, 148, 40), format).toRect();

    QImage img = Canvas(180, 60);
    QPainter p(&img);
    TShadowParam shadow = DefaultShadow();
    DrawTextWithShadow(QStringLiteral("Korvane"), p, rect, 255, shadow, format, clWhite, font);
    // Drawing with a null Shadow builds the image and keeps it in the parameter.
    ASSERT_FALSE(shadow.Shadow.isNull());
    EXPECT_EQ(shadow.Shadow.size(), measured.size() + QSize(2, 2));

    // The cached image is drawn as it is, its top-left 2 px right and down of the
    // text's (grown by 1, moved by 1 + 1).
    shadow.Shadow = QImage(4, 4, QImage::Format_ARGB32);
    shadow.Shadow.fill(QColor(255, 0, 0));
    QImage fresh = Canvas(180, 60);
    QPainter q(&fresh);
    // Since Shadow is no longer null, this drawing reuses the red 4 × 4 image instead of building
    // a new one.
    DrawTextWithShadow(QStringLiteral("Korvane"), q, rect, 255, shadow, format, clWhite, font);
    // The grown rectangle starts at measured − (1, 1), so shifting it by 2 puts its corner at
    // measured + (1, 1), which is red, while measured itself is not.
    EXPECT_EQ(fresh.pixel(measured.topLeft() + QPoint(1, 1)), qRgb(255, 0, 0));
    EXPECT_NE(fresh.pixel(measured.topLeft()), qRgb(255, 0, 0));
}

TEST(DrawingShadowText, NoShadowLargerThanTheLimitIsMade)
{
    // Making and blurring a shadow of letters near the largest font size took seconds
    // and hundreds of megabytes; past the limit the text is drawn plain.
    const struct
    {
        const char *text;
        int height;
        bool shadowed;
    } cases[] = {{"W", -400, true}, {"WW", -1000, true}, {"W", -2000, false}, {"W", -65536, false},
                 {"WWWW", -2000, false}};
    for (const auto &c : cases) {
        TFont font = LabelFont(12);
        font.SetHeight(c.height);
        QImage img = Canvas(40, 40);
        QPainter p(&img);
        TShadowParam shadow = DefaultShadow();
        // The huge rectangle keeps the layout from limiting the text, so only the font height
        // decides the shadow size.
        DrawTextWithShadow(QString::fromLatin1(c.text), p, QRectF(0, 0, 1e6, 1e6), 255, shadow, TStringFormat(),
                           clWhite, font);
        // At −400, and for two letters at −1000, the shadow stays under MaxTextShadowPixels; at
        // −2000 and beyond the text is drawn plain.
        EXPECT_EQ(!shadow.Shadow.isNull(), c.shadowed) << c.text << c.height;
        // Holds for every case, with a null image counting as zero pixels.
        EXPECT_LE(qint64(shadow.Shadow.width()) * shadow.Shadow.height(), MaxTextShadowPixels) << c.text << c.height;
    }
}

TEST(DrawingShadowText, TooNarrowRectangleDrawsNothing)
{
    QImage img = Canvas(40, 40);
    const QImage before = img;
    QPainter p(&img);
    TShadowParam shadow = DefaultShadow();
    // The layout rectangle is 2 px narrower than the target: 3 - 2 = 1 px.
    DrawTextWithShadow(QStringLiteral("W"), p, QRectF(5, 5, 3, 30), 255, shadow, TStringFormat(),
                       clWhite, LabelFont(12));
    // A rectangle 1 px high likewise draws nothing.
    DrawTextWithShadow(QStringLiteral("W"), p, QRectF(5, 5, 30, 1), 255, shadow, TStringFormat(),
                       clWhite, LabelFont(12));
    p.end();
    EXPECT_EQ(img, before);
    // No shadow image is built either.
    EXPECT_TRUE(shadow.Shadow.isNull());
}

TEST(DrawingShadowText, Pictures)
{
    struct Case
    {
        const char *name;
        bool shadow;
        bool vertical;
        quint8 alpha;
        int alignment;
    };
    const Case cases[] = {
        {"text_shadow_on", true, false, 255, TStringFormat::saNear},
        {"text_shadow_off", false, false, 255, TStringFormat::saNear},
        {"text_half_alpha_centred", true, false, 128, TStringFormat::saCenter},
        {"text_vertical", true, true, 255, TStringFormat::saNear},
    };
    for (const Case &c : cases) {
        const bool vertical = c.vertical;
        QImage img = Canvas(vertical ? 50 : 160, vertical ? 120 : 50);
        QPainter p(&img);
        TShadowParam shadow = DefaultShadow();
        shadow.ShowShadow = c.shadow;
        // Size 2 blurs with radius 3.
        shadow.ShadowSize = 2;
        TStringFormat format;
        format.Vertical = vertical;
        format.Alignment = c.alignment;
        // The layout rectangle is the canvas inset by 5 px on each side.
        DrawTextWithShadow(QStringLiteral("Сеть Ag"), p, QRectF(QPointF(5, 5), QSizeF(img.size()) - QSizeF(10, 10)),
                           c.alpha, shadow, format, clWhite, LabelFont(14));
        p.end();
        EXPECT_TRUE(MatchesExpectedImage(img, QStringLiteral("drawing"), QString::fromLatin1(c.name)));
    }
}

TEST(DrawingShadowText, WrappedAndTrimmedTextInAFrame)
{
    QImage img = Canvas(120, 60);
    QPainter p(&img);
    // Default shadow parameters, with both the font and the text colour black.
    TShadowParam none;
    TStringFormat format;
    format.Alignment = TStringFormat::saCenter;
    format.LineAlignment = TStringFormat::saCenter;
    format.Trimming = TStringFormat::stEllipsisWord;
    TFont font = LabelFont(10);
    font.SetName(QStringLiteral("Times New Roman"));
    font.SetColor(clBlack);
    // The long text has to wrap inside 112 × 52 and is trimmed as format.Trimming asks, and the
    // result is compared with a reference picture.
    DrawTextWithShadow(QStringLiteral("Коммутатор второго этажа, серверная и склад у лестницы"), p,
                       QRectF(4, 4, 112, 52), 255, none, format, clBlack, font);
    p.end();
    EXPECT_TRUE(MatchesExpectedImage(img, QStringLiteral("drawing"), QStringLiteral("text_wrapped_trimmed")));
}

// A text drawn once is drawn again from its kept layout: whatever of the font, the
// rectangle or the format changes since must give the picture a first drawing gives.
TEST(DrawingShadowText, ALayoutKeptFromAnEarlierDrawingNeverShowsAStaleOne)
{
    const QString text = QStringLiteral("Коммутатор этажа 12");
    TStringFormat trimmed;
    trimmed.NoWrap = true;
    trimmed.Trimming = TStringFormat::stEllipsisCharacter;
    TStringFormat centred = trimmed;
    centred.Alignment = TStringFormat::saCenter;
    TFont bold = LabelFont(9);
    bold.SetBold(true);
    TFont other = LabelFont(9);
    other.SetName(QStringLiteral("Times New Roman"));
    // Each case differs from "first" in one thing only: position, width, weight, size, face or
    // alignment.
    const struct Case
    {
        const char *name;
        TFont font;
        QRectF rect;
        TStringFormat format;
    } cases[] = {
        {"first", LabelFont(9), {4, 4, 200, 20}, trimmed},
        {"moved", LabelFont(9), {30, 17, 200, 20}, trimmed},
        {"narrower: cut with an ellipsis", LabelFont(9), {4, 4, 60, 20}, trimmed},
        {"bold", bold, {4, 4, 200, 20}, trimmed},
        {"larger", LabelFont(12), {4, 4, 200, 20}, trimmed},
        {"another face", other, {4, 4, 200, 20}, trimmed},
        {"centred", LabelFont(9), {4, 4, 200, 20}, centred},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TShadowParam none;
        QImage drawn = Canvas(240, 48);
        {
            QPainter p(&drawn);
            // Drawn through DrawTextWithShadow, which may reuse the layout kept from the case
            // before.
            DrawTextWithShadow(text, p, c.rect, 255, none, c.format, clWhite, c.font);
        }
        // A first drawing: the text laid out on the spot.
        QImage fresh = Canvas(240, 48);
        {
            QPainter p(&fresh);
            // The same layout rectangle, 2 px narrower, that DrawTextWithShadow uses.
            const QRectF layout(c.rect.x(), c.rect.y(), c.rect.width() - 2, c.rect.height());
            TTextBlock(text, c.font.ToQFont(), layout, c.format).Draw(p, AlphaColor(clWhite, 255));
        }
        // Equal pixels show that the kept layout was replaced whenever one of its inputs changed.
        EXPECT_EQ(drawn, fresh);
    }
}
