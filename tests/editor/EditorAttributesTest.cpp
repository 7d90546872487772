/*
 * Checks the editor's selection style setters against a map holding one object of each drawable
 * class. Each object's stream record, with its state bits cleared, serves as a snapshot. A setter
 * is applied, and the classes whose records changed and the growth of the undo position are
 * compared with a table. Undoing that many steps must bring every record back. Further tests read
 * single properties after setters, check that repeated commands record nothing, that a held slide
 * between DoBeforeChanged and DoAfterChanged is one undo step, and that an empty selection changes
 * nothing.
 */
#include "EditorTestSupport.h"
#include "TestSupport.h"

#include "editor/EditorObjectKinds.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGArc.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureObject.h"
#include "gobjects/TGPolyLine.h"
#include "gobjects/TGRTFFrame.h"
#include "gobjects/TGShape.h"
#include "gobjects/TGTextFrame.h"
#include "gobjects/TGTextObject.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QStringList>

#include <functional>

namespace {

// One object of every class the style controls know, all selected, shadows off (so a
// shadow colour can switch them on).
std::unique_ptr<TGObjEditor> EditorWithEveryKind()
{
    // The map classes are registered before the editor and its objects are made. The order of the
    // Add calls below fixes the indexes that later tests cast by.
    EditorObjectKinds::RegisterMapClasses();
    auto ed = NewShownEditor();
    TGObjectList &list = *ed->GObjects();
    auto line = std::make_unique<TGPolyLine>();
    line->AddPoint(QPoint(10, 10));
    line->AddPoint(QPoint(60, 10));
    list.Add(std::move(line));
    auto arc = std::make_unique<TGArc>();
    for (int i = 0; i < 4; ++i)
        arc->AddPoint(QPoint(10 + 20 * i, 40 + (i % 2) * 10));
    list.Add(std::move(arc));
    auto shape = std::make_unique<TGShape>();
    shape->SetPosition(QPoint(100, 10));
    list.Add(std::move(shape));
    auto text = std::make_unique<TGTextObject>();
    text->SetCaption(QStringLiteral("Надпись"));
    // Shadows start off on the text and icon objects, so setting a shadow colour or the shadow
    // check box visibly changes them.
    text->SetShowShadow(false);
    text->SetPosition(QPoint(10, 80));
    list.Add(std::move(text));
    auto frame = std::make_unique<TGTextFrame>();
    frame->SetCaption(QStringLiteral("Текст в рамке"));
    frame->SetPosition(QPoint(100, 80));
    list.Add(std::move(frame));
    auto icon = std::make_unique<TGIconObject>();
    icon->SetCaption(QStringLiteral("узел"));
    icon->SetShowShadow(false);
    icon->SetPosition(QPoint(200, 10));
    list.Add(std::move(icon));
    auto picture = std::make_unique<TGPictureObject>();
    picture->SetPosition(QPoint(200, 120));
    picture->SetClientWidth(150);
    picture->SetClientHeight(90);
    list.Add(std::move(picture));
    auto rtf = std::make_unique<TGRTFFrame>();
    rtf->SetPosition(QPoint(300, 200));
    list.Add(std::move(rtf));
    // Every object joins the selection, so each setter meets every class at once.
    for (int i = 0; i < list.Count(); ++i)
        ed->SelectObject(list.Items(i), false);
    return ed;
}

// The object's record without its state bits (repaint and focus flags come and go).
QByteArray Record(TAbstractGObject *obj)
{
    QByteArray bytes, base;
    QBuffer buf(&bytes), baseBuf(&base);
    buf.open(QIODevice::WriteOnly);
    baseBuf.open(QIODevice::WriteOnly);
    obj->WriteToStream(buf);
    obj->TAbstractGObject::WriteToStream(baseBuf);
    // The base part ends with the 32-bit states and the 32-bit data-object flag.
    bytes.replace(base.size() - 8, 4, QByteArray(4, '\0'));
    return bytes;
}

// The classes whose records differ between two snapshots of the map.
QStringList ChangedClasses(TGObjEditor &ed, const QList<QByteArray> &before)
{
    QStringList changed;
    // Records are compared by position, so the object list must keep its order between the
    // snapshot and the check.
    for (int i = 0; i < ed.GObjects()->Count(); ++i)
        if (Record(ed.GObjects()->Items(i)) != before.at(i))
            changed.append(ed.GObjects()->Items(i)->ClassName());
    return changed;
}

QList<QByteArray> Records(TGObjEditor &ed)
{
    QList<QByteArray> out;
    for (int i = 0; i < ed.GObjects()->Count(); ++i)
        out.append(Record(ed.GObjects()->Items(i)));
    return out;
}

QStringList Names(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out.append(QString::fromLatin1(n));
    return out;
}

// One row of the table: the control's name for messages, the setter to apply, the classes expected
// to change in list order, and the expected undo steps.
struct TAttributeCase
{
    const char *Control;
    std::function<void(TGObjEditor &)> Apply;
    QStringList Classes;
    int UndoSteps;
};

using E = TGObjEditor;

} // namespace

// Every style control: which of the selected objects it changes and how many undo
// steps it records; the RTF frame is never touched.
TEST(EditorAttributes, EachControlChangesItsClassesWithItsUndoSteps)
{
    const QStringList textish = Names({"TGTextObject", "TGTextFrame", "TGIconObject"});
    // Undo steps do not follow the class count. LineColor changes six objects in six steps, while
    // LineWidthSpin changes three in one. Rows that change nothing, such as a zero font size or
    // clearing bold when no object is bold, must also record no step.
    const TAttributeCase cases[] = {
        {"LineColor", [](E &e) { e.SetSelectionLineColor(clRed); },
         Names({"TGPolyLine", "TGArc", "TGShape", "TGTextObject", "TGTextFrame", "TGIconObject"}), 6},
        {"LineWidthSpin", [](E &e) { e.SetSelectionLineWidth(3.5); }, Names({"TGPolyLine", "TGArc", "TGShape"}), 1},
        {"LineStartItem", [](E &e) { e.SetSelectionStartCap(lcRoundAnchor); }, Names({"TGPolyLine", "TGArc"}), 2},
        {"LineEndItem", [](E &e) { e.SetSelectionEndCap(lcArrowAnchor); }, Names({"TGPolyLine", "TGArc"}), 2},
        {"LineStileItem", [](E &e) { e.SetSelectionDashStyle(dsDot); }, Names({"TGPolyLine", "TGArc"}), 2},
        {"PATrackBar1", [](E &e) { e.SetSelectionLineAlpha(100); },
         Names({"TGPolyLine", "TGArc", "TGShape", "TGTextObject", "TGTextFrame"}), 1},
        {"FillColor", [](E &e) { e.SetSelectionFillColor(clNavy); }, Names({"TGShape", "TGTextFrame"}), 2},
        {"PATrackBar2", [](E &e) { e.SetSelectionFillAlpha(10); }, Names({"TGShape", "TGTextFrame"}), 1},
        {"ShadowColor", [](E &e) { e.SetSelectionShadowColor(clGreen); }, Names({"TGTextObject", "TGIconObject"}), 2},
        {"ShadowColor none", [](E &e) { e.SetSelectionShadowColor(clNone); }, Names({"TGPictureObject"}), 1},
        {"shadow check box", [](E &e) { e.SetSelectionShowShadow(true); }, Names({"TGTextObject", "TGIconObject"}), 2},
        {"shadow check box off", [](E &e) { e.SetSelectionShowShadow(false); }, Names({"TGPictureObject"}), 1},
        {"PATrackBar3", [](E &e) { e.SetSelectionShadowIntensity(77); }, Names({"TGTextObject", "TGIconObject"}), 2},
        {"lstFonts", [](E &e) { e.SetSelectionFontName(QStringLiteral("Liberation Serif"), false); }, textish, 1},
        {"FontSizeCombo", [](E &e) { e.SetSelectionFontSize(21, false); }, textish, 1},
        {"FontSizeCombo zero", [](E &e) { e.SetSelectionFontSize(0, false); }, {}, 0},
        {"gotBold", [](E &e) { e.SetSelectionFontStyle(E::fsBold, true, false); }, textish, 1},
        {"gotItalic", [](E &e) { e.SetSelectionFontStyle(E::fsItalic, true, false); }, textish, 1},
        {"goTextUnderLine", [](E &e) { e.SetSelectionFontStyle(E::fsUnderline, true, false); }, textish, 1},
        {"gotStrikeOut", [](E &e) { e.SetSelectionFontStyle(E::fsStrikeOut, true, false); }, textish, 1},
        {"gotBold off", [](E &e) { e.SetSelectionFontStyle(E::fsBold, false, false); }, {}, 0},
        {"goTextVertical", [](E &e) { e.SetSelectionTextVertical(true); }, Names({"TGTextObject"}), 1},
        {"goTextHorizontal", [](E &e) { e.SetSelectionTextVertical(false); }, {}, 0},
        {"taaRight", [](E &e) { e.SetSelectionParagraphAlignment(TGTextFrame::saFar); }, Names({"TGTextFrame"}), 1},
        {"itaLeft", [](E &e) { e.SetSelectionTextAreaPosition(taLeft); }, Names({"TGIconObject"}), 1},
        {"itaBottom", [](E &e) { e.SetSelectionTextAreaPosition(taBottom); }, {}, 0},
        {"goImageTo100", [](E &e) { e.SelectionImagesTo100(); }, Names({"TGPictureObject"}), 1},
    };
    for (const TAttributeCase &c : cases) {
        // A fresh editor per row keeps one control's change out of the next row's snapshot.
        auto ed = EditorWithEveryKind();
        const QList<QByteArray> before = Records(*ed);
        const int pos = ed->UndoPos();
        c.Apply(*ed);
        EXPECT_EQ(ChangedClasses(*ed, before), c.Classes) << c.Control;
        EXPECT_EQ(ed->UndoPos() - pos, c.UndoSteps) << c.Control;
        // Undoing every recorded step brings back the map as it was.
        for (int i = 0; i < c.UndoSteps; ++i)
            ed->Undo();
        // Undoing exactly the recorded steps must restore every record, so a setter may change no
        // object without recording it.
        EXPECT_EQ(ChangedClasses(*ed, before), QStringList()) << c.Control << " after undo";
    }
}

TEST(EditorAttributes, ValuesLandWhereTheControlSays)
{
    auto ed = EditorWithEveryKind();
    TGObjectList &list = *ed->GObjects();
    auto *line = dynamic_cast<TGPolyLine *>(list.Items(0));
    auto *shape = dynamic_cast<TGShape *>(list.Items(2));
    auto *text = dynamic_cast<TGTextObject *>(list.Items(3));
    auto *frame = dynamic_cast<TGTextFrame *>(list.Items(4));
    auto *icon = dynamic_cast<TGIconObject *>(list.Items(5));
    // 2.5 rounds to the even neighbour 2, for the polyline width and the shape's line width alike.
    ed->SetSelectionLineWidth(2.5); // halves go to the even neighbour
    EXPECT_EQ(line->Width(), 2);
    EXPECT_EQ(shape->LineWidth(), 2);
    // Map records do not keep the arrow; the command is still one step for all lines.
    const int pos = ed->UndoPos();
    ed->SetSelectionArrow(6.5, 7.5, true);
    ed->SetSelectionArrow(6.4, 7.6, true);
    // The first call rounds 6.5 to 6 and 7.5 to 8, half to even. The second rounds 6.4 and 7.6 to
    // the same 6 and 8, changes nothing and records no step, so there is one step in all.
    EXPECT_EQ(ed->UndoPos(), pos + 1);
    EXPECT_EQ(line->ArrowWidth(), 6);
    EXPECT_EQ(line->ArrowHeight(), 8);
    EXPECT_TRUE(line->ArrowFill());
    // One alpha reaches four different properties: the line's Transparent, the shape's LineAlpha,
    // the text's TextAlpha and the frame's StringAlpha.
    ed->SetSelectionLineAlpha(55);
    EXPECT_EQ(line->Transparent(), 55);
    EXPECT_EQ(shape->LineAlpha(), 55);
    EXPECT_EQ(text->TextAlpha(), 55);
    EXPECT_EQ(frame->StringAlpha(), 55);
    // A real shadow colour turns the shadow on as well as setting its colour.
    ed->SetSelectionShadowColor(clRed);
    EXPECT_TRUE(text->ShowShadow());
    EXPECT_EQ(text->SdowColor(), clRed);
    ed->SetSelectionShadowColor(clNone);
    EXPECT_FALSE(icon->ShowShadow());
    EXPECT_EQ(icon->SdowColor(), clRed) << "no colour hides the shadow and keeps its colour";

    // The font switch decides which font of an icon the font controls edit.
    const QString mainFace = icon->Font().Name();
    // With the last argument true, the font controls edit an icon's description font and leave its
    // main font alone. Text objects still take the change.
    ed->SetSelectionFontName(QStringLiteral("Liberation Mono"), true);
    ed->SetSelectionFontStyle(TGObjEditor::fsItalic, true, true);
    EXPECT_EQ(icon->DescriptionFont().Name(), QStringLiteral("Liberation Mono"));
    EXPECT_TRUE(icon->DescriptionFont().Italic());
    EXPECT_EQ(icon->Font().Name(), mainFace);
    EXPECT_FALSE(icon->Font().Italic());
    EXPECT_EQ(text->Font().Name(), QStringLiteral("Liberation Mono"));
    // With false, the size goes to the main font of icons and frames.
    ed->SetSelectionFontSize(18, false);
    EXPECT_EQ(icon->Font().Size(), 18);
    EXPECT_EQ(frame->Font().Size(), 18);
}

// Only changes are recorded: a second identical command adds nothing, and the
// transparency slide held open by the caller is one step however many values it sets.
TEST(EditorAttributes, RepeatsRecordNothingAndAHeldSlideIsOneStep)
{
    auto ed = EditorWithEveryKind();
    ed->SetSelectionLineColor(clRed);
    ed->SetSelectionFontSize(21, false);
    const int pos = ed->UndoPos();
    // Repeating the same colour and size finds nothing to change, so the undo position does not
    // move.
    ed->SetSelectionLineColor(clRed);
    ed->SetSelectionFontSize(21, false);
    EXPECT_EQ(ed->UndoPos(), pos);

    const QList<QByteArray> before = Records(*ed);
    // Between DoBeforeChanged(true) and DoAfterChanged(true) the four alpha values make one undo
    // step, and one Undo restores the records from before the slide.
    ed->DoBeforeChanged(true);
    for (int v : {200, 150, 100, 50})
        ed->SetSelectionLineAlpha(quint8(v));
    ed->DoAfterChanged(true);
    EXPECT_EQ(ed->UndoPos(), pos + 1);
    ed->Undo();
    EXPECT_EQ(ChangedClasses(*ed, before), QStringList());

    // Nothing selected: nothing changes and nothing is recorded.
    ed->ClearSelection();
    // With the selection cleared, the setters change no record and add no step.
    ed->SetSelectionLineColor(clBlue);
    ed->SetSelectionFontSize(30, false);
    EXPECT_EQ(ChangedClasses(*ed, before), QStringList());
    EXPECT_EQ(ed->UndoPos(), pos);
}
