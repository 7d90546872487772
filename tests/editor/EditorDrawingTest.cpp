/*
 * Draws the editor into its bitmap and checks the pixels: the background picture washed at three
 * alpha levels, grid and selection marks, a rubber band caught mid-drag, and partial redraws that
 * must end equal to a full one. Further tests compare the export with the headless TMapRenderer,
 * check that SaveBmp picks its format from the extension, and check that autosizing follows the
 * scroll box, the objects and the zoom. A large map must paint its visible part first and fill in
 * the rest later.
 */
#include "EditorTestSupport.h"
#include "ImageCompare.h"
#include "TestSupport.h"

#include "editor/TGObjEditor.h"
#include "editor/TMapRenderer.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGPolyLine.h"

#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTest>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A 16 × 16 two-colour checker as a stored picture.
int CheckerPicture()
{
    // Builds a dark image with the top-left and bottom-right 8 × 8 quadrants in yellow, so scaling
    // or tiling of the background shows in the pixels. Its PNG bytes go to the global picture
    // list, and the returned index is what SetBackgroundIdx takes.
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(qRgb(20, 20, 20));
    QPainter p(&img);
    p.fillRect(0, 0, 8, 8, qRgb(250, 250, 0));
    p.fillRect(8, 8, 8, 8, qRgb(250, 250, 0));
    p.end();
    return TGPictureList::Global().AddOriginalStream(testsupport::PngBytes(img));
}

// A 120 × 80 editor, repainted once so its bitmap already has the widget's size.
std::unique_ptr<TGObjEditor> SmallEditor(bool editMode)
{
    auto ed = NewShownEditor(editMode);
    ed->resize(120, 80);
    ed->RepaintObjects();
    return ed;
}

// Converts to ARGB32 so that comparisons do not depend on the format the editor keeps.
QImage Flush(TGObjEditor &ed)
{
    ed.RepaintObjects();
    return ed.Item().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(EditorDrawing, BackgroundWash)
{
    const int pic = CheckerPicture();
    // Each alpha gets a fresh editor, so no state leaks into the next reference image.
    for (int alpha : {0, 128, 255}) {
        auto ed = SmallEditor(false);
        ed->SetColor(0x000000FF); // red
        ed->SetBackgroundIdx(pic);
        ed->SetBgAlpha(quint8(alpha));
        EXPECT_TRUE(testsupport::MatchesExpectedImage(Flush(*ed), QStringLiteral("editor"),
                                                      QStringLiteral("wash_%1").arg(alpha)));
    }
}

TEST(EditorDrawing, GridSelectionAndLine)
{
    auto ed = SmallEditor(true);
    ed->SetShowGrid(true);
    ed->SetGridSize(8);
    AddBox(*ed, TRect(10, 10, 40, 30));
    auto line = std::make_unique<TGPolyLine>();
    for (QPoint p : {QPoint(50, 60), QPoint(100, 20), QPoint(110, 70)})
        line->AddPoint(p);
    TGPolyLine *raw = line.get();
    ed->GObjects()->Add(std::move(line));
    // The true argument makes the polyline the only selection, so its marks appear over the 8 px
    // grid next to the unselected box.
    ed->SelectObject(raw, true);
    EXPECT_TRUE(testsupport::MatchesExpectedImage(Flush(*ed), QStringLiteral("editor"), QStringLiteral("grid_selection")));
}

TEST(EditorDrawing, RubberBand)
{
    auto ed = SmallEditor(true);
    AddBox(*ed, TRect(20, 20, 40, 40));
    AddBox(*ed, TRect(80, 20, 100, 40));
    // The press misses both boxes, so the move starts a band; the image is taken before the
    // release while the band is still drawn.
    Press(*ed, QPoint(10, 10));
    MoveTo(*ed, QPoint(30, 30));
    MoveTo(*ed, QPoint(60, 60));
    EXPECT_EQ(ed->ActiveAction(), geaRectSelect);
    EXPECT_TRUE(testsupport::MatchesExpectedImage(Flush(*ed), QStringLiteral("editor"), QStringLiteral("rubber_band")));
    Release(*ed, QPoint(60, 60));
}

// Whatever the route (partial redraws, drags, the band), the bitmap ends as a full
// redraw of the same map would draw it.
TEST(EditorDrawing, PartialRedrawsMatchAFullRedraw)
{
    auto ed = SmallEditor(true);
    TEdBox *a = AddBox(*ed, TRect(10, 10, 30, 30));
    AddBox(*ed, TRect(20, 20, 50, 40));
    AddBox(*ed, TRect(70, 10, 90, 60));
    // Each Flush repaints only what changed, so any step that fails to clear its old area leaves
    // pixels behind.
    Flush(*ed);
    a->SetPosition(QPoint(60, 30));
    Flush(*ed);
    Click(*ed, QPoint(75, 15));
    Drag(*ed, QPoint(75, 15), QPoint(40, 50));
    Drag(*ed, QPoint(2, 2), QPoint(119, 79));
    const QImage partial = Flush(*ed);
    // After this forced full repaint, the bitmap must equal the one built from partial repaints.
    ed->DoFullRepain();
    const QImage full = Flush(*ed);
    EXPECT_EQ(partial, full);
}

TEST(EditorDrawing, ExportMatchesTheHeadlessRenderer)
{
    auto ed = SmallEditor(false);
    AddBox(*ed, TRect(30, 20, 60, 50));
    ed->SetColor(0x00C0FFC0);
    const QImage fromEditor = ed->GetObjectsNormBitmap();
    EXPECT_EQ(fromEditor.size(), QSize(50, 50));

    // The same properties and an equal box in a separate list must render to exactly the editor's
    // export.
    TMapProperties props = ed->Properties();
    TGObjectList list;
    auto box = std::make_unique<TEdBox>();
    box->FRect = TRect(30, 20, 60, 50);
    list.Add(std::move(box));
    EXPECT_EQ(TMapRenderer::RenderMapPicture(list, props, TGPictureList::Global()), fromEditor);

    // A hidden editor draws the same without keeping bitmaps.
    ed->hide();
    EXPECT_EQ(ed->GetObjectsNormBitmap(), fromEditor);
    // Once hidden, the editor keeps no bitmap, yet its export is unchanged.
    EXPECT_TRUE(ed->Item().isNull());
}

TEST(EditorDrawing, SaveBmpChoosesTheEncoderByExtension)
{
    auto ed = SmallEditor(false);
    AddBox(*ed, TRect(30, 20, 60, 50));
    const QString dir = QString::fromUtf8(KORVANE_BINARY_DIR) + QStringLiteral("/editor-savebmp");
    QDir().mkpath(dir);
    struct Case
    {
        const char *name;
        QByteArray magic;
    };
    // Each case names a file and the bytes its header must start with; the two png cases show that
    // the extension is matched regardless of case.
    for (const Case &c : {Case{"plan.png", QByteArray("\x89PNG")}, Case{"plan.PNG", QByteArray("\x89PNG")},
                          Case{"plan.bmp", QByteArray("BM")}, Case{"plan.jpeg", QByteArray("BM")},
                          Case{"plan.jpg", QByteArray("\xFF\xD8")}}) {
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(c.name);
        QFile::remove(path);
        ed->SaveBmp(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_TRUE(f.read(4).startsWith(c.magic)) << c.name;
    }
}

TEST(EditorSizing, AutoSizeFollowsTheScrollBoxAndTheObjects)
{
    RegisterEditorTestClasses();
    QScrollArea box;
    box.resize(300, 200);
    auto *ed = new TGObjEditor;
    box.setWidget(ed);
    box.show();
    const QSize client = box.viewport()->size();
    ed->ResizeMap();
    EXPECT_EQ(ed->size(), client);
    TEdBox *far = AddBox(*ed, TRect(10, 10, 30, 30));
    far->SetPosition(QPoint(500, 400));
    // The box moved to (500, 400) is 20 × 20, so its far corner (520, 420) sets the size; zoom 2
    // doubles that to 1040 × 840.
    EXPECT_EQ(ed->size(), QSize(520, 420));
    ed->SetZoom(2.0);
    EXPECT_EQ(ed->size(), QSize(1040, 840));
    ed->SetZoom(0.5);
    ed->RepaintObjects();
    // At zoom 0.5 the bitmap stays at map scale, so it is the widget size divided by 0.5.
    EXPECT_EQ(ed->Item().size(), QSize(qRound(ed->width() / 0.5), qRound(ed->height() / 0.5)));
}

// A map larger than its scroll box shows its visible part at once and gets the rest a
// band per turn of the event loop, or as soon as a part comes into view; every part
// ends up as a whole paint of the map draws it.
TEST(EditorDrawing, LargeMapPaintsTheShownPartFirstAndTheRestLater)
{
    for (const bool scrollFirst : {false, true}) {
        SCOPED_TRACE(scrollFirst ? "scrolled before the rest was painted" : "left alone");
        QScrollArea box;
        box.resize(220, 160);
        RegisterEditorTestClasses();
        auto *ed = new TGObjEditor;
        box.setWidget(ed);
        box.show();
        ed->SetReadOnly(true);
        auto whole = NewShownEditor(false);
        // Forty-eight boxes in 8 columns 70 px apart and 6 rows 60 px apart reach x 550 and y 345,
        // far beyond the 220 × 160 box; a plain editor paints the same map whole as the reference.
        for (int i = 0; i < 48; ++i) {
            const int x = 20 + 70 * (i % 8), y = 15 + 60 * (i / 8);
            AddBox(*ed, TRect(x, y, x + 40, y + 30));
            AddBox(*whole, TRect(x, y, x + 40, y + 30));
        }
        ed->ResizeMap();
        whole->resize(ed->size());
        whole->RepaintObjects();
        ed->RepaintObjects();
        const QRect shown = ed->visibleRegion().boundingRect();
        ASSERT_FALSE(shown.isEmpty());
        // The visible part must be under half the editor's area, so most of the map is left for
        // later bands.
        ASSERT_LT(shown.width() * shown.height() * 2, ed->width() * ed->height());
        EXPECT_EQ(ed->Item().copy(shown), whole->Item().copy(shown));
        if (scrollFirst) {
            // Drawn for the screen before any turn of the loop could fill it in.
            const QRect corner(ed->width() - 100, ed->height() - 80, 100, 80);
            // grab paints the far bottom-right corner at once, so that corner must come out right
            // before any band reaches it.
            ed->grab(corner);
            EXPECT_EQ(ed->Item().copy(corner), whole->Item().copy(corner));
        }
        // Runs the event loop for up to five seconds until the whole bitmap equals the reference.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ed->Item() == whole->Item(); }, 5000));
    }
}
