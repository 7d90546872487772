/*
 * Checks the three frame objects: a plain filled frame, a text frame with a caption and two
 * alignments, and an RTF frame that holds a QTextDocument. Record tests write an object with
 * Record, read it back with ReadBack, and compare fields or bytes. The RTF tests also check the
 * cached rendered image: it is rebuilt when the text or client size changes and stays null for
 * sizes too large to draw. A parameterised suite puts stored RTF strings into a record, reads them
 * back, and checks the shown text and that a rewrite gives identical bytes. Painting tests compare
 * canvases with stored reference images.
 */
#include "ImageCompare.h"
#include "ShapeTestSupport.h"
#include "TestSupport.h"

#include "gobjects/TGFrame.h"
#include "gobjects/TGRTFFrame.h"
#include "gobjects/TGTextFrame.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace shapetest;
using testsupport::Hex;
using testsupport::MatchesExpectedImage;

TEST(FrameRecord, FillFollowsTheClientRectangle)
{
    TGFrame frame;
    // A default frame's tail is pinned byte for byte, so any change to the default client
    // rectangle or fill layout fails here.
    EXPECT_EQ(Tail(frame), Hex("00000000 00000000 14000000 14000000 FFFFFF00 C8"));
    frame.SetFillColor(0x00336699);
    frame.SetFillAlpha(17);
    // Fill colour and alpha must survive one write and read.
    auto back = ReadBack<TGFrame>(Record(frame));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->FillColor(), 0x00336699u);
    EXPECT_EQ(back->FillAlpha(), 17);
}

TEST(FrameRecord, TextFrameStoresTheVerticalAlignmentFirst)
{
    TGTextFrame frame;
    // A new text frame starts with a 100 x 100 client rectangle at the origin.
    EXPECT_EQ(frame.ClientRect(), TRect(0, 0, 100, 100));
    frame.SetCaption(QStringLiteral("Стойка"));
    frame.SetStringAlpha(0x80);
    frame.SetLineAlignment(TGTextFrame::saFar);
    frame.SetStringAlignment(TGTextFrame::saCenter);
    frame.Font().SetBold(true);
    const QByteArray bytes = Record(frame);
    // Only the last nine bytes are compared: the one-byte string alpha, then two four-byte
    // alignments, with the line alignment before the string alignment.
    EXPECT_EQ(bytes.right(9), Hex("80 02000000 01000000"));

    auto back = ReadBack<TGTextFrame>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Caption(), QStringLiteral("Стойка"));
    EXPECT_EQ(back->StringAlpha(), 0x80);
    EXPECT_EQ(back->LineAlignment(), TGTextFrame::saFar);
    EXPECT_EQ(back->StringAlignment(), TGTextFrame::saCenter);
    EXPECT_TRUE(back->Font().Bold());
    // Writing the read-back frame again must give the same bytes, so a read/write cycle loses and
    // reorders nothing.
    EXPECT_EQ(Record(*back), bytes);
}

TEST(FrameTextFrame, TextChangesRepaintWithoutMovingTheBounds)
{
    TBoundsList list;
    // The frame gets the list as parent before the list takes ownership; the raw pointer stays
    // valid while the list lives.
    auto *frame = new TGTextFrame(&list);
    list.Add(std::unique_ptr<TAbstractGObject>(frame));
    frame->SetCaption(QStringLiteral("текст"));
    frame->Font().SetSize(20);
    // Caption and font changes only mark the frame for repaint; the list hears of no old bounds.
    EXPECT_TRUE(list.OldBounds.empty());
    EXPECT_TRUE(frame->States().Contains(goNeedRepaint));
}

TEST(FrameRtf, FormattedTextSurvivesTheRecord)
{
    TGRTFFrame frame;
    frame.SetClientWidth(200);
    frame.SetClientHeight(80);
    // The cursor edits the frame's own document in place, so the record written next carries the
    // bold run.
    QTextCursor cursor(frame.RTF());
    cursor.insertText(QStringLiteral("Обычный "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("жирный"), bold);
    const QByteArray bytes = Record(frame);

    auto back = ReadBack<TGRTFFrame>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->RTF()->toPlainText(), QStringLiteral("Обычный жирный"));
    QTextCursor at(back->RTF());
    // 'Обычный ' is eight characters, so position 10 lies inside the bold word.
    at.setPosition(10);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    // 200 x 80 less 14 in each direction gives 186 x 66.
    EXPECT_EQ(back->RenderedText().size(), QSize(186, 66)) << "the bounds less the shadow border";
}

TEST(FrameRtf, RendersAgainWhenTheTextOrTheSizeChanges)
{
    TGRTFFrame frame;
    frame.SetClientWidth(100);
    frame.SetClientHeight(60);
    // The image of the empty document is the baseline for telling that a new render happened.
    const QImage blank = frame.RenderedText();
    frame.RTF()->setPlainText(QStringLiteral("Текст"));
    EXPECT_NE(frame.RenderedText(), blank);
    frame.SetClientWidth(150);
    // Width 150 less the same 14-pixel border gives 136, so the image was rebuilt for the new
    // size.
    EXPECT_EQ(frame.RenderedText().width(), 136);
}

TEST(FrameRtf, HugeDamagedSizesRenderNothing)
{
    TGRTFFrame frame;
    frame.RTF()->setPlainText(QStringLiteral("Текст"));
    frame.SetClientWidth(2000000000);
    frame.SetClientHeight(2000000000);
    // At 2e9 x 2e9 no image is rendered; the PaintTo call below checks that painting still
    // completes with the null image.
    EXPECT_TRUE(frame.RenderedText().isNull());
    QImage img = Canvas(40, 40);
    QPainter p(&img);
    frame.PaintTo(p, QPoint(0, 0));
}

namespace {

// An RTF frame record whose stored RTF (the last stream string) is replaced by text.
QByteArray RtfFrameStoring(const QString &text)
{
    TGRTFFrame frame;
    QByteArray bytes = Record(frame);
    // The four bytes before the last FF FE marker are the length prefix of the stored RTF string,
    // so truncating there drops that whole string.
    const int rtfAt = bytes.lastIndexOf(QByteArray("\xFF\xFE", 2)) - 4;
    bytes.truncate(rtfAt);
    // Appending through a QBuffer writes the replacement in the same stream-string form the record
    // uses.
    QBuffer tail(&bytes);
    tail.open(QIODevice::Append);
    StreamIO::WriteStreamString(tail, text);
    return bytes;
}

// One case: a label for test output, the string put into the record, and the plain text expected
// on reading it.
struct StoredTextCase
{
    const char *name;
    const char16_t *stored;
    const char16_t *shown;
};

// What a damaged or hand-made record stores shows as text, and the record written from
// it reads back to the same bytes.
const StoredTextCase kStoredTexts[] = {
    {"plain text", u"просто текст", u"просто текст"},
    {"lone surrogate halves", u"a\xDE6D" "b\xD83D", u"a\uFFFDb\uFFFD"},
    {"controls and line ends", u"a\x01" "b\r\nc\rd", u"ab\nc\nd"},
    {"almost rtf", u"{\\rt\uFEFFmenu\uFF00{\\rtf1 x}", u"{\\rt\uFEFFmenu\uFF00{\\rtf1 x}"},
    {"rtf with characters beyond windows-1251", u"{\\rtf1 a\u4E00\U0001F600b\xDE6D}", u"a\u4E00\U0001F600b\uFFFD"},
    {"rtf as rich-edit writes it", u"{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}\\f0\\fs20 \\'cf\\u8364?\\par\r\n}",
     u"П€"},
};

// Lets gtest print the case label instead of the struct's raw bytes.
void PrintTo(const StoredTextCase &c, std::ostream *os) { *os << c.name; }

class FrameRtfStoredText : public testing::TestWithParam<StoredTextCase> {};

TEST_P(FrameRtfStoredText, ShowsAndWritesBackStably)
{
    auto back = ReadBack<TGRTFFrame>(RtfFrameStoring(QString::fromUtf16(GetParam().stored)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->RTF()->toPlainText().toStdU16String(), std::u16string(GetParam().shown));
    // The written record is read and written once more; equal output shows the first rewrite
    // already reached a stable form. Hex strings make a mismatch readable.
    const QByteArray written = Record(*back);
    auto again = ReadBack<TGRTFFrame>(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(Record(*again).toHex(' ').toStdString(), written.toHex(' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(FrameRtf, FrameRtfStoredText, testing::ValuesIn(kStoredTexts));

} // namespace

TEST(FramePainting, SmallFramesDrawOnlyTheirHandles)
{
    TGFrame frame;
    frame.SetClientWidth(14); // bounds 20 wide: no border, no panel
    frame.SetClientHeight(40);
    QImage img = Canvas(60, 60);
    const QImage before = img;
    QPainter p(&img);
    frame.PaintTo(p, QPoint(5, 5));
    p.end();
    // The frame is not selected, so it has no handles to draw either, and the canvas must stay
    // identical.
    EXPECT_EQ(img, before);
}

TEST(FramePainting, FrameTextFrameAndRtfFrame)
{
    QImage img = Canvas(3 * 170 + 10, 150, QColor(200, 210, 220));
    QPainter p(&img);

    TGFrame frame;
    frame.SetClientWidth(150);
    frame.SetClientHeight(120);
    frame.SetFillColor(0x00C0FFC0);
    // Selected, so this part of the reference image includes the selection drawing.
    frame.SetStates({goSelected});
    frame.PaintTo(p, QPoint(5, 10));

    TGTextFrame text;
    text.SetClientWidth(150);
    text.SetClientHeight(120);
    text.SetCaption(QStringLiteral("Текст по центру рамки, который не помещается целиком в её пределах и обрезается"));
    text.SetStringAlignment(TGTextFrame::saCenter);
    text.SetLineAlignment(TGTextFrame::saCenter);
    text.PaintTo(p, QPoint(175, 10));

    TGRTFFrame rtf;
    rtf.SetClientWidth(150);
    rtf.SetClientHeight(120);
    rtf.RTF()->setHtml(QStringLiteral("<p style='font-family:Arial;font-size:10pt'><b>Сервер</b> "
                                      "<span style='color:#c00000'>недоступен</span><br><i>с 12:00</i></p>"));
    rtf.PaintTo(p, QPoint(345, 10));
    p.end();
    // The three frames sit 170 pixels apart on one canvas, compared with the stored 'frames'
    // reference.
    EXPECT_TRUE(MatchesExpectedImage(img, QStringLiteral("objects"), QStringLiteral("frames")));
}
