#include "TestSupport.h"
#include "app/TMapListPage.h"
#include "app/TMapTabStrip.h"
#include "editor/TGObjEditor.h"
#include "editor/TThumbnailQueue.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionTab>
#include <QSignalSpy>
#include <QTest>

namespace {

// Shows what the strip hands its style for a tab: the caption after eliding and
// the room the style gives it.
class TTabProbe : public TMapTabStrip
{
public:
    QStyleOptionTab Option(int index) const
    {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        return option;
    }
    int TextRoom(int index) const
    {
        const QStyleOptionTab option = Option(index);
        return style()->subElementRect(QStyle::SE_TabBarTabText, &option, this).width();
    }
};

int BoldWidth(const QWidget &widget, const QString &text)
{
    QFont bold = widget.font();
    bold.setBold(true);
    return QFontMetrics(bold).size(Qt::TextShowMnemonic, text).width();
}

} // namespace

// The selected tab is drawn bold: its caption shows whole, and selecting another tab
// neither cuts a caption nor moves the tabs. Only a caption wider than the limit is cut.
TEST(MapTabStrip, CaptionsShowWholeInTheBoldFaceOfTheSelectedTab)
{
    const QString longTitle = QStringLiteral("Схема очень длинного названия, которое не помещается на закладке");
    const QStringList captions{QStringLiteral("Стартовая страница"), QStringLiteral("Список схем"),
                               QStringLiteral("Офис"), longTitle};
    TTabProbe strip;
    QPixmap picture(16, 16);
    picture.fill(Qt::darkBlue);
    int pages[4] = {};
    for (int i = 0; i < captions.size(); ++i)
        strip.AddPage(TMapTabStrip::pkMap, &pages[i], nullptr, captions.at(i), QString(), QIcon(picture));
    strip.resize(1600, 30);
    strip.show();
    QApplication::processEvents();
    ASSERT_GT(BoldWidth(strip, longTitle), TMapTabStrip::MaxTabWidth);

    QList<QRect> firstLayout;
    for (int selected = 0; selected < captions.size(); ++selected) {
        strip.setCurrentIndex(selected);
        QApplication::processEvents();
        QList<QRect> layout;
        for (int i = 0; i < captions.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("tab %1 with tab %2 selected").arg(i).arg(selected).toStdString());
            layout.append(strip.tabRect(i));
            const QString shown = strip.Option(i).text;
            if (captions.at(i) == longTitle) {
                EXPECT_NE(shown, longTitle);
                EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
                EXPECT_LE(strip.TextRoom(i), TMapTabStrip::MaxTabWidth + 16);
                continue;
            }
            EXPECT_EQ(shown, captions.at(i));
            EXPECT_GE(strip.TextRoom(i), BoldWidth(strip, captions.at(i)));
        }
        if (firstLayout.isEmpty())
            firstLayout = layout;
        EXPECT_EQ(layout, firstLayout) << "selecting tab " << selected << " moved the tabs";
    }
}

// A map with one small icon: its preview on the map list shows the icon's picture
// whole, at its own size, in the middle of the preview.
TEST(MapListPage, PreviewOfAOneIconMapShowsTheIcon)
{
    TGPictureList &pictures = TGPictureList::Global();
    pictures.Clear();
    QFile png(testsupport::FixturePath(QStringLiteral("app/router_24x16.png")));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    pictures.AddOriginalStream(png.readAll());

    TGObjEditor map;
    auto icon = std::make_unique<TGIconObject>();
    icon->SetImageIndex(0);
    icon->SetPosition(QPoint(400, 300));
    TGIconObject *placed = icon.get();
    map.GObjects()->Add(std::move(icon));
    const QRect bounds = placed->GetBoundsRect().ToQRect();
    ASSERT_LT(bounds.width(), TMapListPage::PreviewWidth - 20);
    ASSERT_LT(bounds.height(), TMapListPage::PreviewHeight - 20);

    TMapListPage page;
    page.resize(900, 500);
    page.UpdateMapPrewiew({&map});
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.Previews()->Idle(); }));
    QListWidget *list = page.MapSelectList();
    const QRect cell = list->visualItemRect(list->item(0));
    const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The icon's box, centred in the 266 × 162 preview drawn 5 px right of and 2 px
    // below the cell's corner.
    const QPoint previewCentre = cell.topLeft() + QPoint(5 + TMapListPage::PreviewWidth / 2,
                                                         2 + TMapListPage::PreviewHeight / 2);
    const QRect iconArea(previewCentre - QPoint(bounds.width() / 2, bounds.height() / 2), bounds.size());
    // The icon's picture is blue and yellow (fixture router_24x16.png).
    const auto near = [](QRgb c, int r, int g, int b) {
        return qAbs(qRed(c) - r) < 16 && qAbs(qGreen(c) - g) < 16 && qAbs(qBlue(c) - b) < 16;
    };
    int ink = 0;
    for (int y = iconArea.top(); y <= iconArea.bottom(); ++y)
        for (int x = iconArea.left(); x <= iconArea.right(); ++x)
            if (near(shown.pixel(x, y), 48, 112, 192) || near(shown.pixel(x, y), 240, 192, 32))
                ++ink;
    EXPECT_GE(ink, 24 * 16 * 9 / 10) << "the icon is missing from its preview";
    pictures.Clear();
}

// The list is there at once with the previews the maps hold; fresh ones are drawn
// between turns of the event loop, never while an item paints, and only once for a
// map that stays as it is.
TEST(MapListPage, ShowsHeldPreviewsAtOnceAndDrawsFreshOnesOnce)
{
    TGPictureList::Global().Clear();
    const QRgb held = qRgb(255, 0, 255);
    QImage stale(TMapListPage::PreviewWidth, TMapListPage::PreviewHeight, QImage::Format_ARGB32);
    stale.fill(held);
    std::vector<std::unique_ptr<TGObjEditor>> maps;
    QList<TGObjEditor *> shown;
    for (int i = 0; i < 3; ++i) {
        maps.push_back(std::make_unique<TGObjEditor>());
        auto icon = std::make_unique<TGIconObject>();
        icon->SetCaption(QStringLiteral("узел %1").arg(i));
        maps.back()->GObjects()->Add(std::move(icon));
        shown.append(maps.back().get());
    }
    // The first map comes with a stale preview, the second with none.
    maps[0]->SetThumbnail(stale, maps[0]->PictureRevision() - 1);

    TMapListPage page;
    page.resize(1200, 500);
    page.UpdateMapPrewiew(shown);
    page.show();
    QListWidget *list = page.MapSelectList();
    const auto pixelOf = [&](int row) {
        const QImage shot = list->viewport()->grab().toImage();
        return shot.pixel(list->visualItemRect(list->item(row)).topLeft() + QPoint(8, 5));
    };
    EXPECT_EQ(pixelOf(0), held) << "the held preview is shown while the fresh one is drawn";
    EXPECT_FALSE(maps[0]->ThumbnailDrawnCurrent()) << "painting the list drew a map";

    QSignalSpy ready(page.Previews(), &TThumbnailQueue::ThumbnailReady);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.Previews()->Idle(); }));
    EXPECT_EQ(ready.count(), 3);
    for (const auto &map : maps)
        EXPECT_TRUE(map->ThumbnailDrawnCurrent());
    EXPECT_NE(pixelOf(0), held);

    // Shown again: only the map that changed meanwhile is drawn.
    page.hide();
    maps[1]->GObjects()->Items(0)->SetPosition(QPoint(40, 40));
    page.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.Previews()->Idle(); }));
    list->viewport()->repaint();
    QTest::qWait(30);
    EXPECT_EQ(ready.count(), 4);
    EXPECT_EQ(ready.last().value(0).value<TGObjEditor *>(), maps[1].get());
}
