/*
 * Checks the icon object: a picture from the global picture store, with a caption and a
 * description placed on one of four sides. Geometry tests derive bounds from the 32-pixel test
 * picture and from measured text blocks. Record tests pin the field order and the round trip.
 * Store tests show that an icon keeps its picture's GUID while the picture is missing and finds it
 * again after invalidation, including a lookup spread over event-loop turns while icons are freed.
 * Host-link tests attach a fake data object: its node name fills $(name) templates and its offline
 * state greys the picture. Painting tests compare with reference images.
 */
#include "ImageCompare.h"
#include "ShapeTestSupport.h"
#include "TestSupport.h"

#include "gobjects/RoundEven.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGPictureUser.h"
#include "gobjects/TStringFormat.h"
#include "gobjects/TextWithShadow.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

using namespace shapetest;
using testsupport::Hex;
using testsupport::MatchesExpectedImage;

namespace {

// An icon of the test picture (index 0 of a fresh store).
std::unique_ptr<TGIconObject> NewIcon(TGObjectList *list = nullptr)
{
    // Resets the global store to one test picture, so index 0 names it for the new icon.
    FreshStoreWithPicture();
    auto icon = std::make_unique<TGIconObject>(list);
    icon->SetImageIndex(0);
    return icon;
}

// Height of a caption or description block as the icon measures it.
int BlockHeight(const QString &text, const TFont &font)
{
    // Measures the same way as the icon: the text with a trailing space, the height rounded half
    // to even, then 3 pixels added.
    return RoundEven(MeasureText(text + QLatin1Char(' '), font, QRectF(), TStringFormat()).height()) + 3;
}

QImage Painted(TGIconObject &icon, int w, int h, QPoint at, const QColor &background = QColor(60, 80, 100))
{
    // Each call paints on a fresh canvas, so images from separate calls can be compared pixel for
    // pixel.
    QImage img = Canvas(w, h, background);
    QPainter p(&img);
    icon.PaintTo(p, at);
    return img;
}

} // namespace

TEST(IconGeometry, EmptyTextsBeside32PixelPicture)
{
    const struct
    {
        TTextAreaPosition pos;
        QSize size;
    } cases[] = {{taTop, {100, 32}}, {taBottom, {100, 32}}, {taLeft, {138, 32}}, {taRight, {138, 32}}};
    for (const auto &c : cases) {
        auto icon = NewIcon();
        icon->SetPosition(QPoint(10, 20));
        icon->SetTextAreaPosition(c.pos);
        // Casting the position to int makes a failure message name the case.
        EXPECT_EQ(icon->GetBoundsRect(), TRect::FromSize(10, 20, c.size.width(), c.size.height())) << int(c.pos);
    }
}

TEST(IconGeometry, PictureSizeForIndicesInAndOutsideTheStore)
{
    // -1 (a GUID the store lacks) measures the 32 x 32 placeholder; an index at or
    // beyond the count measures nothing.
    const struct
    {
        int pictures, index;
        int height;
    } cases[] = {{1, 0, 48}, {1, -1, 32}, {0, -1, 32}, {1, 1, 0}, {0, 0, 0}};
    for (const auto &c : cases) {
        // Clearing the global store first keeps each case independent of the others and of earlier
        // tests.
        TGPictureList::Global().Clear();
        if (c.pictures)
            TGPictureList::Global().AddOriginalStream(PicturePng(QSize(40, 48)));
        TGIconObject icon;
        icon.SetImageIndex(c.index);
        EXPECT_EQ(icon.GetBoundsRect().Height(), c.height) << c.pictures << "/" << c.index;
    }
}

TEST(IconGeometry, CaptionWithoutDescriptionLeavesRoomForTheShadow)
{
    auto icon = NewIcon();
    icon->SetCaption(QStringLiteral("Сервер"));
    const int caption = BlockHeight(QStringLiteral("Сервер"), icon->Font());
    // With a caption only, 3 more pixels are added below it for the shadow; once a description is
    // present, that extra space goes away.
    EXPECT_EQ(icon->GetBoundsRect().Height(), 32 + caption + 3) << "2 x ShadowSize + ShadowPosition";

    icon->SetDescription(QStringLiteral("10.0.0.1"));
    const int description = BlockHeight(QStringLiteral("10.0.0.1"), icon->DescriptionFont());
    EXPECT_EQ(icon->GetBoundsRect().Height(), 32 + caption + description);
}

TEST(IconGeometry, SelectionAndHitTestNarrowToTheText)
{
    auto icon = NewIcon();
    icon->SetCaption(QStringLiteral("A"));
    const TRect bounds = icon->GetBoundsRect();
    const TRect sel = icon->GetSelectionRect();
    EXPECT_EQ(bounds.Width(), 100);
    // The selection takes the wider of picture and text, so the 32-pixel picture wins over a
    // one-letter caption inside the 100-wide bounds.
    EXPECT_EQ(sel.Width(), 32) << "the picture is wider than the text";
    // x = 2 lies left of the centred 32-pixel selection and x = 50 inside it; the bottom edge
    // itself is outside the hit area.
    EXPECT_FALSE(icon->PtInObject(QPoint(2, 5))) << "outside the centred selection";
    EXPECT_TRUE(icon->PtInObject(QPoint(50, 5)));
    EXPECT_FALSE(icon->PtInObject(QPoint(50, bounds.Bottom)));

    icon->SetTextAreaPosition(taLeft);
    // With text on the left the selection starts at the left edge of the bounds, so x = 2 now
    // hits.
    EXPECT_TRUE(icon->PtInObject(QPoint(2, 5))) << "beside the picture the selection starts at the left";
}

TEST(IconGeometry, TextAndFontChangesReportTheOldBounds)
{
    TBoundsList list;
    auto *icon = new TGIconObject(&list);
    list.Add(std::unique_ptr<TAbstractGObject>(icon));
    FreshStoreWithPicture();
    icon->SetImageIndex(0);
    icon->SetCaption(QStringLiteral("Маршрутизатор"));
    const TRect before = icon->GetBoundsRect();
    // Bounds reported during setup are cleared, so only the font change is seen next.
    list.OldBounds.clear();
    list.NewBounds.clear();

    // A larger caption font must report the rectangle from before the change and a taller new one.
    icon->Font().SetSize(14);
    ASSERT_FALSE(list.OldBounds.empty());
    EXPECT_EQ(list.OldBounds.front(), before);
    EXPECT_GT(list.NewBounds.back().Height(), before.Height()) << "the caption was measured again";

    list.OldBounds.clear();
    icon->SetPosition(QPoint(7, 9));
    // A move reports exactly one old rectangle.
    ASSERT_EQ(list.OldBounds.size(), 1u);
    EXPECT_EQ(icon->GetBoundsRect().TopLeft(), QPoint(7, 9));
}

TEST(IconRepaint, ShadowSettingsRepaintOnlyWhileTheShadowShows)
{
    auto icon = NewIcon();
    icon->SetShowShadow(false);
    // States are cleared first, so only the shadow setters could set goNeedRepaint; with the
    // shadow hidden, they store their values without setting it.
    icon->SetStates({});
    icon->SetSdowColor(0x0000FF);
    icon->SetShadowSize(2);
    EXPECT_FALSE(icon->States().Contains(goNeedRepaint));
    EXPECT_EQ(icon->SdowColor(), 0x0000FFu);

    icon->SetShowShadow(true);
    icon->SetStates({});
    // Once the shadow is shown, a change to a shadow setting marks the icon for repaint.
    icon->SetShadowIntensivity(90);
    EXPECT_TRUE(icon->States().Contains(goNeedRepaint));
}

TEST(IconRecord, FieldsFollowTheObjectRecordInOrder)
{
    auto icon = NewIcon();
    icon->SetPosition(QPoint(5, -2));
    icon->SetCaption(QStringLiteral("A"));
    icon->SetTextAreaPosition(taRight);
    // Tail holds the icon's own fields after the base object record; at steps through them in
    // order.
    const QByteArray tail = Tail(*icon);
    const QByteArray guid = QByteArray("{00000000-0000-0000-0000-000000000001}");
    // The expected GUID stream string: a length, FF FE, then each character as two bytes with a
    // zero high byte. 0x4E = 78 is 2 bytes of marker plus 38 characters of 2 bytes each.
    QByteArray guidString = Hex("4E000000 FFFE");
    for (char ch : guid)
        guidString += QByteArray(1, ch) + QByteArray(1, '\0');

    int at = 0;
    // Position 5, -2 as two little-endian 32-bit ints.
    EXPECT_EQ(tail.mid(at, 8), Hex("05000000 FEFFFFFF"));
    at += 8;
    // The length counts the FF FE marker too: 2 + 2 bytes for the one letter gives 4, and the
    // empty description gives 2.
    EXPECT_EQ(tail.mid(at, 8), Hex("04000000 FFFE 4100")) << "caption";
    at += 8;
    EXPECT_EQ(tail.mid(at, 6), Hex("02000000 FFFE")) << "description";
    at += 6;
    // Each font block is 100 bytes. Only its first eight are checked here, but the whole block is
    // kept to compare the second copy.
    const QByteArray font = tail.mid(at, 100);
    EXPECT_EQ(font.left(8), Hex("5C000000 FFFFFF00")) << "L = 92, white";
    at += 100;
    // The four bytes right after the font are skipped; the next twelve are the shadow fields.
    EXPECT_EQ(tail.mid(at + 4, 12), Hex("01 01 01 00 00000000 19 000000")) << "shadow";
    at += 16;
    EXPECT_EQ(tail.mid(at, guidString.size()), guidString);
    at += guidString.size();
    EXPECT_EQ(tail.mid(at, 100), font) << "the caption font again";
    at += 100;
    // at moves by the whole 100-byte font, though only the first eight bytes of the description
    // font are compared.
    EXPECT_EQ(tail.mid(at, 8), Hex("5C000000 80808000")) << "description font, grey";
    at += 100;
    // The final byte is the text-area position, set to taRight above.
    EXPECT_EQ(tail.mid(at), Hex("01")) << "text area position";
}

TEST(IconRecord, RoundTripKeepsEverythingButTheTextAreaWidth)
{
    auto icon = NewIcon();
    icon->SetPosition(QPoint(300, 200));
    icon->SetCaption(QStringLiteral("Сервер\nзала"));
    icon->SetDescription(QStringLiteral("$(ip)"));
    icon->Font().SetBold(true);
    icon->DescriptionFont().SetColor(0x00FFFF);
    icon->SetShadowSize(3);
    icon->SetShadowPosition(2);
    icon->SetSdowColor(0x112233);
    icon->SetShadowIntensivity(77);
    icon->SetShowShadow(false);
    icon->SetTextAreaPosition(taTop);
    // Read back, the text-area width is 100 instead of this 150. Setting 150 again on the read
    // icon makes its record match these bytes.
    icon->SetTextArreaSize(150);
    const QByteArray bytes = Record(*icon);

    auto back = ReadBack<TGIconObject>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Position(), QPoint(300, 200));
    EXPECT_EQ(back->Caption(), icon->Caption());
    EXPECT_EQ(back->Description(), QStringLiteral("$(ip)"));
    EXPECT_TRUE(back->Font().Bold());
    EXPECT_EQ(back->DescriptionFont().Color(), 0x00FFFFu);
    EXPECT_EQ(back->ShadowSize(), 3);
    EXPECT_EQ(back->ShadowPosition(), 2);
    EXPECT_EQ(back->SdowColor(), 0x112233u);
    EXPECT_EQ(back->ShadowIntensivity(), 77);
    EXPECT_FALSE(back->ShowShadow());
    EXPECT_EQ(back->TextAreaPosition(), taTop);
    EXPECT_EQ(back->ImageIndex(), 0);
    EXPECT_EQ(back->TextArreaSize(), 100);
    back->SetTextArreaSize(150);
    EXPECT_EQ(Record(*back), bytes);
}

TEST(IconRecord, APictureMissingFromTheStoreKeepsItsGuid)
{
    auto icon = NewIcon();
    const QString guid = icon->GUID();
    TGPictureList::Global().Delete(0);
    // After the picture is deleted and every picture user invalidated, the icon finds no picture
    // for its GUID and reports index -1.
    TGPictureUser::InvalidateAll();
    EXPECT_EQ(icon->ImageIndex(), -1);

    auto back = ReadBack<TGIconObject>(Record(*icon));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GUID(), guid) << "saving must not forget the picture";

    // A picture added under the same GUID, followed by another invalidation, lets the read-back
    // icon resolve to index 0.
    TGPictureList::Global().AddOriginalStream(PicturePng(), guid);
    TGPictureUser::InvalidateAll();
    EXPECT_EQ(back->ImageIndex(), 0);
}

// Older icons look their pictures up over several turns; icons freed while that walk
// is under way, the one it was to come to next among them, are passed over.
TEST(IconRecord, OlderIconsLookUpOverTurnsPastThoseFreedMeanwhile)
{
    FreshStoreWithPicture();
    const QString guid = TGPictureList::Global().IdxToGUID(0);
    std::vector<std::unique_ptr<TGIconObject>> icons;
    // 20,000 icons, enough that the lookup cannot finish before InvalidateBefore returns; the
    // asserts below check this.
    for (int i = 0; i < 20000; ++i) {
        icons.push_back(std::make_unique<TGIconObject>());
        icons.back()->SetImageIndex(0);
    }
    // The icons' picture comes back behind another one: index 1, where they hold 0.
    TGPictureList::Global().Delete(0);
    // A red picture under another GUID takes index 0, so the index 0 the icons hold now points at
    // the wrong picture until they look it up again.
    TGPictureList::Global().AddOriginalStream(PicturePng(QSize(32, 32), Qt::red),
                                              QStringLiteral("{0FFFFFFF-0000-0000-0000-000000000000}"));
    TGPictureList::Global().AddOriginalStream(PicturePng(), guid);
    const int expected = TGPictureList::Global().GUIDToIdx(guid);
    ASSERT_EQ(expected, 1);
    // An icon counts as stale while it exists and its index differs from the GUID's new index;
    // freed, null entries never count.
    const auto stale = [&](const auto &icon) { return icon && icon->ImageIndex() != expected; };
    // Invalidates every icon made so far. The checks that follow expect some icons to be updated
    // on return and others left for later event-loop turns.
    TGPictureUser::InvalidateBefore(TGPictureUser::NextSerial());
    // The walk goes in order of construction: the first icon left is the one it comes
    // to next. That one, and every other icon, is freed before the loop turns again.
    const auto next = std::find_if(icons.begin(), icons.end(), stale);
    ASSERT_NE(next, icons.end()) << "the walk held the loop for all of 20,000 icons";
    EXPECT_NE(next, icons.begin()) << "the first slice looked nothing up";
    const size_t first = size_t(next - icons.begin());
    // Frees the icon the walk comes to next, and every second one after it.
    for (size_t i = first; i < icons.size(); i += 2)
        icons[i].reset();
    // Their memory is taken at once by other data, so that a walk that went on
    // reading a freed icon would go astray here rather than by luck read on.
    std::vector<std::unique_ptr<char[]>> reuse;
    for (size_t i = first; i < icons.size(); i += 2) {
        reuse.push_back(std::make_unique<char[]>(sizeof(TGIconObject)));
        std::fill_n(reuse.back().get(), sizeof(TGIconObject), char(0xA5));
    }
    // Up to 1000 event-loop turns let the lookup finish; the loop stops as soon as nothing is
    // stale.
    for (int turn = 0; turn < 1000 && std::any_of(icons.begin(), icons.end(), stale); ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(std::count_if(icons.begin(), icons.end(), stale), 0);
}

TEST(IconHostLink, TemplatesExpandOverTheNodeData)
{
    auto icon = NewIcon();
    icon->SetCaption(QStringLiteral("$(name)"));
    icon->SetDescription(QStringLiteral("узел $(name)"));
    // Without a data object the template is shown as written.
    EXPECT_EQ(icon->ShownCaption(), QStringLiteral("$(name)"));

    auto link = std::make_unique<TFakeHostLink>();
    TFakeHostLink *raw = link.get();
    icon->SetDataObject(std::move(link));
    EXPECT_EQ(icon->ShownCaption(), QStringLiteral("node1"));
    EXPECT_EQ(icon->ShownDescription(), QStringLiteral("узел node1"));
    const int narrow = icon->GetSelectionRect().Width();

    raw->NodeName = QStringLiteral("a-much-longer-node-name");
    // Changed tells the icon its data moved on, so the caption is expanded and measured again.
    raw->Changed();
    EXPECT_EQ(icon->ShownCaption(), QStringLiteral("a-much-longer-node-name"));
    EXPECT_GT(icon->GetSelectionRect().Width(), narrow) << "the expansion was measured again";
}

TEST(IconHostLink, OfflineNodeGreysThePictureButNotTheText)
{
    auto icon = NewIcon();
    icon->SetCaption(QStringLiteral("$(name)"));
    icon->SetDescription(QStringLiteral("описание"));
    auto link = std::make_unique<TFakeHostLink>();
    TFakeHostLink *raw = link.get();
    icon->SetDataObject(std::move(link));
    const QImage online = Painted(*icon, 110, 70, QPoint(5, 5));

    // States are cleared so the goNeedRepaint check sees only the effect of going offline.
    icon->SetStates({});
    raw->SetOnline(false);
    EXPECT_TRUE(icon->States().Contains(goNeedRepaint));
    const QImage offline = Painted(*icon, 110, 70, QPoint(5, 5));

    // On a transparent canvas the greyed picture shows its own pixels: grey, 80 % alpha.
    const QColor centre = Painted(*icon, 110, 70, QPoint(5, 5), Qt::transparent).pixelColor(55, 25);
    EXPECT_NEAR(centre.red(), centre.green(), 1);
    EXPECT_NEAR(centre.green(), centre.blue(), 1);
    // 204 is 80 % of 255.
    EXPECT_NEAR(centre.alpha(), 204, 1);
    EXPECT_NE(online.pixelColor(55, 25), offline.pixelColor(55, 25));
    // The band from y = 40 down holds the texts, which must look the same online and offline.
    EXPECT_EQ(online.copy(0, 40, 110, 30), offline.copy(0, 40, 110, 30)) << "texts keep their colours";
    EXPECT_TRUE(MatchesExpectedImage(offline, QStringLiteral("objects"), QStringLiteral("icon_offline")));
}

TEST(IconPainting, EachTextPosition)
{
    QImage img = Canvas(4 * 150, 90);
    QPainter p(&img);
    const TTextAreaPosition positions[] = {taLeft, taRight, taTop, taBottom};
    FreshStoreWithPicture();
    // Four icons 150 pixels apart, one per text position, share one canvas and one reference
    // image.
    for (int i = 0; i < 4; ++i) {
        TGIconObject icon;
        icon.SetImageIndex(0);
        icon.SetCaption(QStringLiteral("Коммутатор %1").arg(i + 1));
        icon.SetDescription(QStringLiteral("192.168.0.%1").arg(i + 1));
        icon.SetTextAreaPosition(positions[i]);
        icon.PaintTo(p, QPoint(5 + 150 * i, 10));
    }
    p.end();
    EXPECT_TRUE(MatchesExpectedImage(img, QStringLiteral("objects"), QStringLiteral("icon_positions")));
}

TEST(IconPainting, SelectedShadowOnAndOffLongCaption)
{
    QImage img = Canvas(3 * 120, 80);
    QPainter p(&img);
    FreshStoreWithPicture();
    // Icon 0 is selected with a shadow, icon 1 has no shadow, and icon 2 has a long caption with a
    // shadow.
    for (int i = 0; i < 3; ++i) {
        TGIconObject icon;
        icon.SetImageIndex(0);
        icon.SetCaption(i == 2 ? QStringLiteral("Очень длинная подпись узла сети") : QStringLiteral("Принтер"));
        icon.SetDescription(QStringLiteral("этаж 2"));
        icon.SetShowShadow(i != 1);
        if (i == 0)
            icon.SetStates({goSelected});
        icon.PaintTo(p, QPoint(10 + 120 * i, 10));
    }
    p.end();
    EXPECT_TRUE(MatchesExpectedImage(img, QStringLiteral("objects"), QStringLiteral("icon_states")));
}
