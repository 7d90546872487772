#include "MainFormFixture.h"

#include "app/TCommandRules.h"
#include "app/TStyleControls.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGTextObject.h"

#include <QAction>
#include <QTest>
#include <QToolBar>

TEST(CommandRules, SelectionRowHoldsEveryCommandOfItsToolbars)
{
    const QStringList &names = TCommandRules::SelectionCommands();
    for (const char *name :
         {"goGoTop", "goGoDown", "goBringToFront", "goSentToBack", "goalLeft", "goalRight", "goalTop", "goalBottom",
          "goalHCenter", "goalVCenter", "goArrangeH", "goArrangeV", "goGroup", "goUnGroup", "FontsToolBar", "gotBold",
          "gotItalic", "goTextUnderLine", "gotStrikeOut", "taaLeft", "taaCenter", "taaRight", "goTextHorizontal",
          "goTextVertical", "edPlainText", "goAddToTemplate", "goExchange", "goCut", "goCopy", "goDelete", "itaLeft",
          "itaRight", "itaTop", "itaBottom"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    for (const char *name : {"goLineAdd", "goAddText", "goAddShape", "goAddImage", "goAddTextBox", "goAddRTF",
                             "goAddIcon", "goShapePalette"})
        EXPECT_TRUE(TCommandRules::AddCommands().contains(QString::fromLatin1(name))) << name;
}

namespace {

class CommandRulesInWindow : public MainFormTest
{
protected:
    void SetUp() override
    {
        Form = MakeForm();
        Form->resize(900, 600);
        Form->show();
        Settle();
        Form->NewTab(false);
        Map = Form->Maps().last();
        auto text = std::make_unique<TGTextObject>();
        text->SetCaption(QStringLiteral("Надпись"));
        Text = text.get();
        Map->GObjects()->Add(std::move(text));
        Map->SelectObject(Text, true);
        Text->SetStates(Text->States() + goFocused);
    }
    QAction *Style(const char *name) const { return Form->StyleControls()->Action(QString::fromLatin1(name)); }

    std::unique_ptr<TKorvaneMainForm> Form;
    TGObjEditor *Map = nullptr;
    TGTextObject *Text = nullptr;
};

} // namespace

// A search selects a node in view mode; the style keys must not write into the map then.
TEST_F(CommandRulesInWindow, StyleKeysDoNothingInViewModeAndWorkInEditMode)
{
    const char *const fontCommands[] = {"gotBold", "gotItalic", "goTextUnderLine", "gotStrikeOut", "taaLeft",
                                        "taaCenter", "taaRight", "goTextHorizontal", "goTextVertical", "goImageTo100"};
    Form->SetROToolMode(true);
    for (const char *name : fontCommands)
        EXPECT_FALSE(Style(name)->isEnabled()) << name;
    EXPECT_FALSE(Form->findChild<QToolBar *>(QStringLiteral("FontsToolBar"))->isEnabled());
    Map->setFocus();
    QTest::keyClick(Map, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(Map, Qt::Key_I, Qt::ControlModifier);
    EXPECT_FALSE(Text->Font().Bold());
    EXPECT_FALSE(Text->Font().Italic());
    EXPECT_FALSE(Map->CanUndo());

    Form->SetROToolMode(false);
    Map->SelectObject(Text, true);
    Text->SetStates(Text->States() + goFocused);
    Form->UpdateActions();
    for (const char *name : fontCommands)
        EXPECT_TRUE(Style(name)->isEnabled()) << name;
    Map->setFocus();
    QTest::keyClick(Map, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(Text->Font().Bold());

    Map->ClearSelection();
    Form->UpdateActions();
    for (const char *name : fontCommands)
        EXPECT_FALSE(Style(name)->isEnabled()) << name << " without a selection";
}
