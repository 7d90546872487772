/*
 * Drives the main window's style toolbars against a map that holds one object of each kind:
 * polyline, shape, text, text frame and icon. The tests check both directions. Controls write into
 * the selected objects, and focusing an object loads the controls from it without adding an undo
 * step. Further tests check that a slider drag makes one undo step, that creation commands take
 * their look from the controls, and that the line toolbar matches a stored image. The fixture
 * keeps raw pointers to the objects it hands to the map, and the tests reach the objects through
 * them.
 */
#include "ImageCompare.h"
#include "MainFormFixture.h"
#include "TestSupport.h"

#include "app/TColorPickerButton.h"
#include "app/TLineStyleButton.h"
#include "app/TStyleControls.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPolyLine.h"
#include "gobjects/TGRTFFrame.h"
#include "gobjects/TGShape.h"
#include "gobjects/TGTextFrame.h"
#include "gobjects/TGTextObject.h"
#include "gobjects/TLineStyle.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

class StyleControls : public MainFormTest
{
protected:
    void SetUp() override
    {
        Form = MakeForm();
        Form->resize(1200, 800);
        Form->show();
        Form->NewTab(false);
        Map = Form->Maps().last();
        Settle();
        // A fatal assertion in SetUp stops the test body from running, so no test works on a map
        // that did not open in drawing mode.
        ASSERT_FALSE(Form->ROToolMode()) << "a new map opens for drawing";
        // The line is given no position; its two points alone decide where it lies.
        Line = Add(std::make_unique<TGPolyLine>());
        Line->AddPoint(QPoint(20, 20));
        Line->AddPoint(QPoint(120, 20));
        Shape = Add(std::make_unique<TGShape>(), QPoint(150, 20));
        Text = Add(std::make_unique<TGTextObject>(), QPoint(20, 120));
        Text->SetCaption(QStringLiteral("Надпись"));
        Frame = Add(std::make_unique<TGTextFrame>(), QPoint(150, 120));
        Icon = Add(std::make_unique<TGIconObject>(), QPoint(300, 120));
        Icon->SetCaption(QStringLiteral("узел"));
    }

    // Takes the raw pointer before the move, because the unique_ptr is empty afterwards. A null
    // QPoint, meaning (0, 0), leaves the object's position untouched, so this helper cannot place
    // an object at the origin.
    template <class T>
    T *Add(std::unique_ptr<T> obj, QPoint at = QPoint())
    {
        T *raw = obj.get();
        if (!at.isNull())
            raw->SetPosition(at);
        Map->GObjects()->Add(std::move(obj));
        return raw;
    }

    // The false flag adds each object to the selection instead of replacing it, as the slider test
    // also relies on.
    void SelectAll()
    {
        for (int i = 0; i < Map->GObjects()->Count(); ++i)
            Map->SelectObject(Map->GObjects()->Items(i), false);
    }

    // The expectation records which name was missing but does not stop the test; the pointer is
    // returned either way.
    template <class W>
    W *Child(const char *name) const
    {
        W *w = Form->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Style commands are QActions looked up through the style controls by name, not children found
    // by object name.
    QAction *Style(const char *name) const { return Form->StyleControls()->Action(QString::fromLatin1(name)); }

    // What a user typing into an editable box and pressing Enter does.
    static void Enter(QComboBox *box, const QString &text)
    {
        // The signal is emitted directly, with no key events, so the handler runs exactly as it
        // would after Enter.
        box->lineEdit()->setText(text);
        emit box->lineEdit()->editingFinished();
    }

    std::unique_ptr<TKorvaneMainForm> Form;
    TGObjEditor *Map = nullptr;
    TGPolyLine *Line = nullptr;
    TGShape *Shape = nullptr;
    TGTextObject *Text = nullptr;
    TGTextFrame *Frame = nullptr;
    TGIconObject *Icon = nullptr;
};

} // namespace

// Each control writes into the selected objects it concerns.
TEST_F(StyleControls, ControlsWriteIntoTheSelection)
{
    // All five objects are selected, so one case can check several kinds at once and also check
    // that kinds a control does not concern are left alone.
    SelectAll();
    struct TCase
    {
        const char *Control;
        std::function<void()> Set;
        std::function<bool()> Landed;
    };
    // Cases run in order on shared objects. "gotBold again" toggles the bold set just before it,
    // and "FontSizeCombo not a number" expects the 19 from the previous case to survive. Widths
    // are whole numbers, so 4.4 gives 4. The fill slider shows transparency: 100 gives alpha 255 −
    // 100 = 155. An unknown font name is rejected by both object and box, while a lower-case known
    // name lands in its proper case. Shadow colour clNone turns shadows off. The check box is
    // first cleared and then set so that setting it is a real change that turns them back on.
    // ArrowW 8 leaves the height at 5.
    const TCase cases[] = {
        {"LineColor", [&] { Child<TColorPickerButton>("LineColor")->ChooseColor(clRed); },
         [&] { return Line->Color() == clRed && Shape->LineColor() == clRed && Text->Font().Color() == clRed; }},
        {"LineWidthSpin", [&] { Child<QDoubleSpinBox>("LineWidthSpin")->setValue(4.4); },
         [&] { return Line->Width() == 4 && Shape->LineWidth() == 4; }},
        {"LineEndItem", [&] { Child<TLineStyleButton>("LineEndItem")->ChooseTag(lcArrowAnchor); },
         [&] { return Line->EndCap() == lcArrowAnchor; }},
        {"LineStileItem", [&] { Child<TLineStyleButton>("LineStileItem")->ChooseTag(dsDash); },
         [&] { return Line->DashStyle() == dsDash; }},
        {"FillColor", [&] { Child<TColorPickerButton>("FillColor")->ChooseColor(clNavy); },
         [&] { return Shape->FillColor() == clNavy && Frame->FillColor() == clNavy; }},
        {"ShadowColor", [&] { Child<TColorPickerButton>("ShadowColor")->ChooseColor(clNone); },
         [&] { return !Text->ShowShadow() && !Icon->ShowShadow(); }},
        {"ShadowCheckBox", [&] { Child<QCheckBox>("ShadowCheckBox")->setChecked(false); Child<QCheckBox>("ShadowCheckBox")->setChecked(true); },
         [&] { return Text->ShowShadow() && Icon->ShowShadow(); }},
        {"PATrackBar3", [&] { Child<QSlider>("PATrackBar3")->setValue(90); },
         [&] { return Text->ShadowIntensivity() == 90 && Child<QLabel>("PATrackBar3Label")->text() == QLatin1String("90"); }},
        {"PATrackBar2", [&] { Child<QSlider>("PATrackBar2")->setValue(100); },
         [&] { return Shape->FillAlpha() == 155 && Frame->FillAlpha() == 155; }},
        {"lstFonts unknown", [&] { Enter(Child<QComboBox>("lstFonts"), QStringLiteral("Нет такого шрифта")); },
         [&] { return Text->Font().Name() != QLatin1String("Нет такого шрифта") &&
                      Child<QComboBox>("lstFonts")->currentText() != QLatin1String("Нет такого шрифта"); }},
        {"lstFonts", [&] { Enter(Child<QComboBox>("lstFonts"), QStringLiteral("liberation serif")); },
         [&] { return Text->Font().Name() == QLatin1String("Liberation Serif") &&
                      Frame->Font().Name() == QLatin1String("Liberation Serif") &&
                      Icon->Font().Name() == QLatin1String("Liberation Serif"); }},
        {"FontSizeCombo", [&] { Enter(Child<QComboBox>("FontSizeCombo"), QStringLiteral("19")); },
         [&] { return Text->Font().Size() == 19 && Frame->Font().Size() == 19 && Icon->Font().Size() == 19; }},
        {"FontSizeCombo not a number", [&] { Enter(Child<QComboBox>("FontSizeCombo"), QStringLiteral("x")); },
         [&] { return Text->Font().Size() == 19; }},
        {"gotBold", [&] { Style("gotBold")->trigger(); }, [&] { return Text->Font().Bold() && Icon->Font().Bold(); }},
        {"gotBold again", [&] { Style("gotBold")->trigger(); }, [&] { return !Text->Font().Bold() && !Frame->Font().Bold(); }},
        {"goTextUnderLine", [&] { Style("goTextUnderLine")->trigger(); }, [&] { return Frame->Font().Underline(); }},
        {"taaRight", [&] { Style("taaRight")->trigger(); }, [&] { return Frame->StringAlignment() == TGTextFrame::saFar; }},
        {"goTextVertical", [&] { Style("goTextVertical")->trigger(); }, [&] { return Text->Vertical(); }},
        {"itaTop", [&] { Form->EditAction(QStringLiteral("itaTop"))->trigger(); },
         [&] { return Icon->TextAreaPosition() == taTop; }},
        {"ArrowW", [&] { Child<QDoubleSpinBox>("ArrowW")->setValue(8); },
         [&] { return Line->ArrowWidth() == 8 && Line->ArrowHeight() == 5; }},
        {"ArrowFill", [&] { Child<QCheckBox>("ArrowFill")->setChecked(true); }, [&] { return Line->ArrowFill(); }},
    };
    // Each failing case names its control.
    for (const TCase &c : cases) {
        c.Set();
        EXPECT_TRUE(c.Landed()) << c.Control;
    }
    EXPECT_TRUE(Map->IsChanged());
    EXPECT_TRUE(Form->EditAction(QStringLiteral("goUndo"))->isEnabled());

    // The grid belongs to the map and is no undo step.
    const int pos = Map->UndoPos();
    Child<QCheckBox>("GridCheckBox")->setChecked(true);
    Enter(Child<QComboBox>("GridSizeCombo"), QStringLiteral("25"));
    EXPECT_TRUE(Map->ShowGrid());
    EXPECT_EQ(Map->GridSize(), 25);
    EXPECT_EQ(Map->UndoPos(), pos);
}

// Focusing an object fills the controls from it and writes nothing back.
TEST_F(StyleControls, FocusedObjectLoadsTheControlsWithoutAnUndoStep)
{
    // All of these values are set directly on the objects before selection, so none of them is an
    // undo step, and SetChanged(false) clears the change flag they raised.
    Text->Font().SetName(QStringLiteral("Liberation Mono"));
    Text->Font().SetSize(16);
    Text->Font().SetBold(true);
    Text->Font().SetColor(clBlue);
    Text->SetTextAlpha(155);
    Text->SetSdowColor(clGreen);
    Line->SetStartCap(lcRoundAnchor);
    Line->SetDashStyle(dsDot);
    Line->SetWidth(6);
    Line->SetTransparent(0);
    Icon->DescriptionFont().SetName(QStringLiteral("Liberation Serif"));
    Icon->DescriptionFont().SetItalic(true);
    Map->SetChanged(false);
    const int pos = Map->UndoPos();

    Map->SelectObject(Text, true);
    EXPECT_EQ(Map->FocusedObject(), Text);
    EXPECT_EQ(Child<QComboBox>("lstFonts")->currentText(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(Child<QComboBox>("FontSizeCombo")->currentText(), QStringLiteral("16"));
    EXPECT_TRUE(Style("gotBold")->isChecked());
    EXPECT_FALSE(Style("gotItalic")->isChecked());
    EXPECT_EQ(Child<TColorPickerButton>("LineColor")->Color(), clBlue);
    EXPECT_EQ(Child<TColorPickerButton>("ShadowColor")->Color(), clGreen);
    // The slider shows 255 − alpha: text alpha 155 gives 100, and the label rounds 100 × 100 / 255
    // = 39.2 to 39%.
    EXPECT_EQ(Child<QSlider>("PATrackBar1")->value(), 100);
    EXPECT_EQ(Child<QLabel>("PATrackBar1Label")->text(), QStringLiteral("Прозрачность 39%"));
    EXPECT_EQ(Form->StyleControls()->FontSwitch()->text(), QStringLiteral("Шрифт"));

    Map->SelectObject(Line, true);
    EXPECT_EQ(Child<TLineStyleButton>("LineStartItem")->Tag(), lcRoundAnchor);
    EXPECT_EQ(Child<TLineStyleButton>("LineStileItem")->Tag(), dsDot);
    EXPECT_DOUBLE_EQ(Child<QDoubleSpinBox>("LineWidthSpin")->value(), 6);
    // Transparent 0 on the line gives slider 255 and a label of 100%.
    EXPECT_EQ(Child<QSlider>("PATrackBar1")->value(), 255);
    EXPECT_EQ(Child<QLabel>("PATrackBar1Label")->text(), QStringLiteral("Прозрачность 100%"));
    EXPECT_EQ(Line->Width(), 6) << "loading writes nothing back";

    // The font switch picks which font of an icon the controls show.
    Map->SelectObject(Icon, true);
    // For an icon the switch starts on its main font, whose italic is off. Choosing 1 moves it to
    // the description font, which was set italic and to Liberation Serif.
    EXPECT_EQ(Form->StyleControls()->FontSwitch()->text(), QStringLiteral("Основной шрифт"));
    EXPECT_FALSE(Style("gotItalic")->isChecked());
    Form->StyleControls()->ChooseFontSwitch(1);
    EXPECT_EQ(Form->StyleControls()->FontSwitch()->text(), QStringLiteral("Дополнительный шрифт"));
    EXPECT_TRUE(Style("gotItalic")->isChecked());
    EXPECT_EQ(Child<QComboBox>("lstFonts")->currentText(), QStringLiteral("Liberation Serif"));
    // With the switch on the description font, bold goes only there and the caption font stays
    // plain.
    Style("gotBold")->trigger();
    EXPECT_TRUE(Icon->DescriptionFont().Bold());
    EXPECT_FALSE(Icon->Font().Bold());

    // Everything before the bold command only loaded the controls.
    EXPECT_EQ(Map->UndoPos(), pos + 1);
    EXPECT_EQ(Text->Font().Name(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(Text->TextAlpha(), 155);
}

// Pressing the slider opens the change bracket and releasing it closes it.
TEST_F(StyleControls, ATransparencySlideIsOneUndoStep)
{
    Map->SelectObject(Shape, true);
    // The shape is focused and the line is added to the selection, so the slider must write into
    // both.
    Map->SelectObject(Line, false);
    const int pos = Map->UndoPos();
    QSlider *track = Child<QSlider>("PATrackBar1");
    // Between press and release the slider moves through four positions. Each move writes into the
    // objects, yet the whole drag must leave exactly one undo step.
    track->setSliderDown(true);
    for (int v : {20, 60, 100, 140})
        track->setSliderPosition(v);
    track->setSliderDown(false);
    // Final position 140 gives alpha 255 − 140 = 115, and the label rounds 140 × 100 / 255 = 54.9
    // to 55%.
    EXPECT_EQ(Shape->LineAlpha(), 115);
    EXPECT_EQ(Line->Transparent(), 115);
    EXPECT_EQ(Child<QLabel>("PATrackBar1Label")->text(), QStringLiteral("Прозрачность 55%"));
    EXPECT_EQ(Map->UndoPos(), pos + 1);
    Form->EditAction(QStringLiteral("goUndo"))->trigger();
    // Items(1) is the shape by the order of Add in SetUp. After undo its line alpha is back to
    // 255.
    EXPECT_EQ(dynamic_cast<TGShape *>(Map->GObjects()->Items(1))->LineAlpha(), 255);
}

// New objects take the look the controls show.
TEST_F(StyleControls, CreationCommandsReadTheControls)
{
    Child<TColorPickerButton>("LineColor")->ChooseColor(clMaroon);
    Child<QDoubleSpinBox>("LineWidthSpin")->setValue(2.5);
    Child<TLineStyleButton>("LineStartItem")->ChooseTag(lcDiamondAnchor);
    Child<TLineStyleButton>("LineEndItem")->ChooseTag(lcArrowAnchor);
    Child<TLineStyleButton>("LineStileItem")->ChooseTag(dsDashDot);
    // Transparency 55 gives new objects alpha 200, and fill transparency 5 gives fill alpha 250.
    Child<QSlider>("PATrackBar1")->setValue(55);
    Child<QSlider>("PATrackBar2")->setValue(5);
    Child<TColorPickerButton>("FillColor")->ChooseColor(clSilver);
    Child<TColorPickerButton>("ShadowColor")->ChooseColor(clNone);
    Child<QComboBox>("FontSizeCombo")->lineEdit()->setText(QString());
    // Without a selection the style commands are disabled; their check marks are what
    // the last focused object left there.
    Style("gotItalic")->setChecked(true);
    Style("taaCenter")->setChecked(true);
    Form->StyleControls()->ChooseShapeForm(sfStar);

    // Starting a line draws its look from the controls: 2.5 gives width 2, and the slider value 55
    // gives 200.
    Form->EditAction(QStringLiteral("goLineAdd"))->trigger();
    auto *line = dynamic_cast<TGPolyLine *>(Map->ActiveLineObject());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Color(), clMaroon);
    EXPECT_EQ(line->Width(), 2);
    EXPECT_EQ(line->Transparent(), 200);
    EXPECT_EQ(line->StartCap(), lcDiamondAnchor);
    EXPECT_EQ(line->EndCap(), lcArrowAnchor);
    EXPECT_EQ(line->DashStyle(), dsDashDot);
    EXPECT_TRUE(Form->EditAction(QStringLiteral("goLineAdd"))->isChecked());
    // Line adding is cancelled so that the arc command starts a fresh active line object.
    Map->CancelAddAction();

    // The same command can also be run through the style controls for a given editor. The arc it
    // starts is reached as a TGPolyLine and still takes the line colour.
    Form->StyleControls()->RunCommand(Map, QStringLiteral("goArcAdd"));
    ASSERT_NE(Map->ActiveLineObject(), nullptr);
    EXPECT_EQ(Map->ActiveLineObject()->ClassName(), QStringLiteral("TGArc"));
    EXPECT_EQ(dynamic_cast<TGPolyLine *>(Map->ActiveLineObject())->Color(), clMaroon);

    Form->EditAction(QStringLiteral("goAddText"))->trigger();
    auto *text = dynamic_cast<TGTextObject *>(Map->ActiveAddedObject());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Caption(), QStringLiteral("Надпись"));
    // The caption "Надпись" is what a new text gets. Italic comes from the check mark set above,
    // and the shadow is off because the shadow colour is clNone.
    EXPECT_EQ(text->Font().Size(), 12) << "an empty size box gives 12";
    EXPECT_EQ(text->Font().Color(), clMaroon);
    EXPECT_TRUE(text->Font().Italic());
    EXPECT_FALSE(text->ShowShadow());
    EXPECT_EQ(text->TextAlpha(), 200);

    Form->EditAction(QStringLiteral("goAddShape"))->trigger();
    auto *shape = dynamic_cast<TGShape *>(Map->ActiveAddedObject());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Form(), sfStar);
    EXPECT_EQ(shape->LineColor(), clMaroon);
    EXPECT_EQ(shape->FillColor(), clSilver);
    EXPECT_EQ(shape->LineAlpha(), 200);
    EXPECT_EQ(shape->FillAlpha(), 250);

    Form->EditAction(QStringLiteral("goAddTextBox"))->trigger();
    auto *frame = dynamic_cast<TGTextFrame *>(Map->ActiveAddedObject());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Caption(), QStringLiteral("Текст в рамке"));
    // taaCenter checked above gives the new frame centred strings.
    EXPECT_EQ(frame->StringAlignment(), TGTextFrame::saCenter);
    EXPECT_EQ(frame->FillColor(), clSilver);
    EXPECT_EQ(frame->FillAlpha(), 250);
    EXPECT_EQ(frame->StringAlpha(), 200);
    EXPECT_TRUE(frame->Font().Italic());

    Form->EditAction(QStringLiteral("goAddRTF"))->trigger();
    EXPECT_NE(dynamic_cast<TGRTFFrame *>(Map->ActiveAddedObject()), nullptr);
    EXPECT_TRUE(Form->EditAction(QStringLiteral("goAddRTF"))->isChecked());
}

// The look toolbars as a person sees them in edit mode.
TEST_F(StyleControls, LookToolbarsDraw)
{
    Map->SelectObject(Line, true);
    // Settle(50) lets the toolbars lay out and paint after the line is focused, before they are
    // checked and grabbed.
    Settle(50);
    QToolBar *bar = Form->StyleControls()->ToolBar(QStringLiteral("LineToolBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isHidden());
    for (const char *name : {"FontsToolBar", "ShadowToolBar", "ArrowToolBar", "GridToolBar"})
        EXPECT_FALSE(Form->StyleControls()->ToolBar(QString::fromLatin1(name))->isHidden()) << name;
    // Only the line toolbar is grabbed and compared with the stored "line_toolbar" image, within
    // the tolerance given as the last argument.
    const QImage shot = bar->grab().toImage();
    EXPECT_TRUE(testsupport::MatchesExpectedImage(shot, QStringLiteral("app"), QStringLiteral("line_toolbar"),
                                                  {24, 0.03}));
}
