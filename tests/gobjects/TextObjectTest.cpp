/*
 * Checks the text label object. Its bounds come from measuring the caption with the label's font,
 * widened for the shadow and turned upright for vertical text. Changes report the previous bounds
 * to the owning list. Its stream record round-trips through the class registry, and its painting
 * is compared against a stored reference picture.
 */
#include "ImageCompare.h"
#include "ShapeTestSupport.h"
#include "TestSupport.h"

#include "gobjects/RoundEven.h"
#include "gobjects/TGTextObject.h"
#include "gobjects/TStringFormat.h"
#include "gobjects/TextWithShadow.h"

#include <gtest/gtest.h>

using namespace shapetest;
using testsupport::Hex;
using testsupport::MatchesExpectedImage;

TEST(TextObjectGeometry, EmptyCaptionHasNoBoundsAndCannotBeHit)
{
    // A label with no caption measures nothing, so even its own position lies outside it.
    TGTextObject label;
    label.SetPosition(QPoint(10, 10));
    EXPECT_TRUE(label.GetBoundsRect().IsEmpty());
    EXPECT_FALSE(label.PtInObject(QPoint(10, 10)));
}

TEST(TextObjectGeometry, BoundsAreTheMeasuredTextPlusShadowRoom)
{
    // Each case gives the shadow switch, size and position, and the margin added to the
    // even-rounded text size: 5 with the shadow off, 9 for size 1 at position 1, and 14 for size 2
    // at position 3.
    const struct
    {
        bool show;
        quint8 size, position;
        int extra;
    } cases[] = {{true, 1, 1, 9}, {false, 1, 1, 5}, {true, 2, 3, 14}};
    for (const auto &c : cases) {
        TGTextObject label;
        label.SetPosition(QPoint(4, 6));
        label.SetCaption(QStringLiteral("Серверная\nстойка 2"));
        label.SetShadowSize(c.size);
        label.SetShadowPosition(c.position);
        label.SetShowShadow(c.show);
        const QRectF m = MeasureText(label.Caption(), label.Font(), QRectF(), TStringFormat());
        EXPECT_EQ(label.GetBoundsRect(),
                  TRect::FromSize(4, 6, RoundEven(m.width()) + c.extra, RoundEven(m.height()) + c.extra))
            << c.show << int(c.size) << int(c.position);
        // One pixel right of and below the bounds' top-left corner at (4, 6), so it is inside for
        // every case.
        EXPECT_TRUE(label.PtInObject(QPoint(5, 7)));
    }
}

TEST(TextObjectGeometry, VerticalTextStandsUpright)
{
    TGTextObject label;
    label.SetCaption(QStringLiteral("Коридор первого этажа"));
    const TRect flat = label.GetBoundsRect();
    label.SetVertical(true);
    const TRect upright = label.GetBoundsRect();
    // A rotated caption swaps its extents, so a long one-line caption becomes narrow and tall.
    EXPECT_LT(upright.Width(), flat.Width() / 3);
    EXPECT_GT(upright.Height(), flat.Height() * 3);
}

TEST(TextObjectGeometry, MovingShiftsTheCachedBoundsAndChangesReportTheOldOnes)
{
    TBoundsList list;
    auto *label = new TGTextObject(&list);
    list.Add(std::unique_ptr<TAbstractGObject>(label));
    label->SetCaption(QStringLiteral("Склад"));
    const TRect before = label->GetBoundsRect();
    // Setting the caption has already reported bounds, so only the reports from the move and the
    // font change remain.
    list.OldBounds.clear();
    list.NewBounds.clear();

    label->SetPosition(QPoint(100, 50));
    EXPECT_EQ(label->GetBoundsRect(), before.Offset(100, 50));

    // A font change made through the reference still reaches the list. The second report's old
    // bounds are the moved ones, and its new bounds are taller with the larger size.
    label->Font().SetSize(30);
    ASSERT_EQ(list.OldBounds.size(), 2u);
    EXPECT_EQ(list.OldBounds[1], before.Offset(100, 50));
    EXPECT_GT(list.NewBounds[1].Height(), before.Height());
}

TEST(TextObjectRecord, FieldsAndRoundTrip)
{
    TGTextObject label;
    label.SetPosition(QPoint(1, 2));
    label.SetCaption(QStringLiteral("Я"));
    // Tail drops the base object record, leaving only the fields this class adds.
    QByteArray tail = Tail(label);
    EXPECT_EQ(tail.left(16), Hex("01000000 02000000 04000000 FFFE 2F04"));
    EXPECT_EQ(tail.mid(16, 8), Hex("5C000000 FFFFFF00")) << "font record, white";
    EXPECT_EQ(tail.mid(116 + 4), Hex("01 01 01 00 00000000 28 000000" "00" "00"))
        << "shadow (intensity 40), vertical, alpha";

    label.SetVertical(true);
    label.SetTextAlpha(200);
    label.SetShadowIntensivity(90);
    label.Font().SetItalic(true);
    const QByteArray bytes = Record(label);
    auto back = ReadBack<TGTextObject>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Caption(), QStringLiteral("Я"));
    EXPECT_TRUE(back->Vertical());
    EXPECT_EQ(back->TextAlpha(), 200);
    EXPECT_EQ(back->ShadowIntensivity(), 90);
    EXPECT_TRUE(back->Font().Italic());
    EXPECT_EQ(back->GetBoundsRect(), label.GetBoundsRect());
    // Writing the read-back copy must give the very same bytes, so no field is lost or reordered
    // by the reader.
    EXPECT_EQ(Record(*back), bytes);
}

TEST(TextObjectPainting, HorizontalVerticalSelectedAndHalfTransparent)
{
    QImage img = Canvas(470, 170);
    QPainter p(&img);
    const struct
    {
        QString text;
        bool vertical, selected;
        quint8 alpha;
        QPoint at;
    } labels[] = {
        {QStringLiteral("Серверная"), false, false, 255, {10, 10}},
        {QStringLiteral("Этаж 2\nкомната 14"), false, true, 255, {10, 60}},
        {QStringLiteral("Полупрозрачный"), false, false, 128, {180, 10}},
        {QStringLiteral("Стояк"), true, false, 255, {420, 10}},
    };
    for (const auto &l : labels) {
        TGTextObject label;
        label.SetCaption(l.text);
        label.SetVertical(l.vertical);
        label.SetTextAlpha(l.alpha);
        if (l.selected)
            label.SetStates({goSelected});
        label.PaintTo(p, l.at);
    }
    // The painter is ended before the comparison so that every label is drawn into the image.
    p.end();
    EXPECT_TRUE(MatchesExpectedImage(img, QStringLiteral("objects"), QStringLiteral("text_labels")));
}
