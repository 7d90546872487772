/*
 * Checks the rules that tie the main window's commands to selection and edit mode. The first test
 * reads the static command lists of TCommandRules. The fixture opens a real window with one new
 * map holding a selected text object in the goFocused state; the tests then press keys and trigger
 * actions on it. They check three things: style commands and their toolbar are off in view mode
 * and without a selection; every edit and style action has its expected caption and shortcuts; and
 * Del removes map objects only when the map has keyboard focus and view mode is off.
 */
#include "MainFormFixture.h"

#include "app/TCommandRules.h"
#include "app/TStyleControls.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGTextObject.h"

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

TEST(CommandRules, SelectionRowHoldsEveryCommandOfItsToolbars)
{
    // Every name listed here must be in SelectionCommands, including the toolbar name
    // FontsToolBar. Only membership is checked, so extra names in the list are allowed.
    const QStringList &names = TCommandRules::SelectionCommands();
    for (const char *name :
         {"goGoTop", "goGoDown", "goBringToFront", "goSentToBack", "goalLeft", "goalRight", "goalTop", "goalBottom",
          "goalHCenter", "goalVCenter", "goArrangeH", "goArrangeV", "goGroup", "goUnGroup", "FontsToolBar", "gotBold",
          "gotItalic", "goTextUnderLine", "gotStrikeOut", "taaLeft", "taaCenter", "taaRight", "goTextHorizontal",
          "goTextVertical", "edPlainText", "goAddToTemplate", "goExchange", "goCut", "goCopy", "goDelete", "itaLeft",
          "itaRight", "itaTop", "itaBottom"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    // The object-creating commands are checked against a separate list, AddCommands, by membership
    // only.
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
        // Settle lets pending events run after showing, before the map tab is added.
        Settle();
        Form->NewTab(false);
        // NewTab(false) adds the new map last, so the last entry of Maps() is the map this fixture
        // works on.
        Map = Form->Maps().last();
        auto text = std::make_unique<TGTextObject>();
        text->SetCaption(QStringLiteral("Надпись"));
        // The raw pointer is taken before the object moves into the map's list, which then owns
        // it. Text stays valid only while that list keeps the object.
        Text = text.get();
        Map->GObjects()->Add(std::move(text));
        // The object is both selected and marked goFocused. The second half of the first window
        // test expects this setup to enable the style commands in edit mode.
        Map->SelectObject(Text, true);
        Text->SetStates(Text->States() + goFocused);
    }
    // Style actions are looked up by object name through the window's style controls. The caption
    // test checks the result against nullptr.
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
    // Switching view mode on must disable every style action and the fonts toolbar by itself,
    // since UpdateActions is not called before the checks.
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
    // After leaving view mode the selection and goFocused state are set again and UpdateActions is
    // called. Only then are the actions checked, so the test does not rely on the state surviving
    // the mode switch.
    Map->SelectObject(Text, true);
    Text->SetStates(Text->States() + goFocused);
    Form->UpdateActions();
    for (const char *name : fontCommands)
        EXPECT_TRUE(Style(name)->isEnabled()) << name;
    Map->setFocus();
    // With edit mode on, the same Ctrl+B on the map does make the text bold.
    QTest::keyClick(Map, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(Text->Font().Bold());

    // Clearing the selection and refreshing the actions disables the style commands again.
    Map->ClearSelection();
    Form->UpdateActions();
    for (const char *name : fontCommands)
        EXPECT_FALSE(Style(name)->isEnabled()) << name << " without a selection";
}

TEST_F(CommandRulesInWindow, EditCommandsCarryTheirCaptionsAndKeys)
{
    // Each row gives an edit action name, its expected caption and its shortcuts, with several
    // shortcuts separated by a bar.
    const struct
    {
        const char *Name, *Caption, *Keys;
    } rows[] = {
        {"goUndo", "Отменить", "Ctrl+Z"},
        {"goRedo", "Вернуть изменения", "Ctrl+Shift+Z"},
        {"goalLeft", "По левой кромке", "Alt+Left"},
        {"goalRight", "По правой кромке", "Alt+Right"},
        {"goalTop", "По верхней кромке", "Alt+Up"},
        {"goalBottom", "По нижней кромке", "Alt+Down"},
        {"goalHCenter", "По центру горизонтально", "Alt+C"},
        {"goalVCenter", "По центру вертикально", "Shift+Alt+C"},
        {"goArrangeH", "Выстроить по горизонтали", ""},
        {"goArrangeV", "Выстроить по вертикали", ""},
        {"goGroup", "Сгруппировать", "Ctrl+G"},
        {"goUnGroup", "Разгруппировать", "Ctrl+Shift+G"},
        {"goBringToFront", "На передний план", "Ctrl+Home"},
        {"goSentToBack", "На задний план", "Ctrl+End"},
        {"goGoTop", "На уровень выше", "Ctrl+Shift+U"},
        {"goGoDown", "На уровень ниже", "Ctrl+Shift+D"},
        {"goCopy", "Копировать", "Ctrl+C|Shift+Ins"},
        {"goPaste", "Вставить", "Ctrl+V|Ctrl+Ins"},
        {"goCut", "Вырезать", "Ctrl+X|Shift+Del"},
        {"goDelete", "Удалить", "Del"},
        {"goAddToTemplate", "Добавить к шаблонам", ""},
        {"goExchange", "Заменить шаблон сохраненив привязку", ""},
        {"goLineAddPoint", "Добавить точку линии", ""},
        {"goLineRemovePoint", "Удалить точку линии", ""},
        {"goArcAddSection", "Добавить секцию дуги", ""},
        {"goArcDelSection", "Удалить секцию дуги", ""},
        {"goCancelAddObject", "Выбор объектов", ""},
        {"edPlainText", "Свойства объекта", "F4"},
        {"goLineAdd", "Новая линия", "F2"},
        {"goArcAdd", "Добавить кривую", ""},
        {"goAddText", "Добавить текст", "Alt+F2"},
        {"goAddShape", "Добавить фигуру", ""},
        {"goAddImage", "Добавть изображение", "Alt+F5"},
        {"goAddTextBox", "Добавть рамку с текстом", ""},
        {"goAddRTF", "Добавть рамку с форматированным текстом", ""},
        {"goAddIcon", "Добавить иконку", "F5"},
        {"itaLeft", "Текст слева", "Ctrl+Shift+Left"},
        {"itaRight", "Текст справа", "Ctrl+Shift+Right"},
        {"itaTop", "Текст вверху", "Ctrl+Shift+Up"},
        {"itaBottom", "Текст снизу", "Ctrl+Shift+Down"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        QAction *action = Form->EditAction(QString::fromLatin1(row.Name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(row.Caption));
        QList<QKeySequence> keys;
        // Keys are split on the bar with empty parts skipped, so an empty string expects no
        // shortcut. For example, "Ctrl+C|Shift+Ins" expects the list Ctrl+C, Shift+Ins.
        for (const QString &key : QString::fromLatin1(row.Keys).split(QLatin1Char('|'), Qt::SkipEmptyParts))
            keys << QKeySequence(key);
        // The whole shortcut list is compared, so both order and count matter.
        EXPECT_EQ(action->shortcuts(), keys);
    }
    const struct
    {
        const char *Name, *Caption, *Keys;
    } styles[] = {
        {"gotBold", "Полужирный", "Ctrl+B"},
        {"gotItalic", "Наклонный", "Ctrl+I"},
        {"goTextUnderLine", "Подчеркнутый", "Ctrl+U"},
        {"gotStrikeOut", "Зачеркнутый", ""},
        {"goTextHorizontal", "Горизонтальный текст", ""},
        {"goTextVertical", "Вертикальный текст", ""},
        {"taaLeft", "По левому краю", "Ctrl+L"},
        {"taaRight", "По правому краю", "Ctrl+R"},
        {"taaCenter", "По центру", "Ctrl+E"},
        {"goImageTo100", "Реальный  размер изображения", ""},
    };
    for (const auto &row : styles) {
        SCOPED_TRACE(row.Name);
        QAction *action = Style(row.Name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(row.Caption));
        // For style actions only the primary shortcut's text is compared. An empty Keys string
        // expects an empty key sequence, whose text is empty.
        EXPECT_EQ(action->shortcut().toString(), QString::fromLatin1(row.Keys));
    }
}

// Del deletes the selection only while the map has the keyboard focus.
TEST_F(CommandRulesInWindow, DelDeletesOnlyFromTheFocusedMap)
{
    // UpdateActions enables the delete command for the selected text before any key is pressed.
    Form->UpdateActions();
    ASSERT_TRUE(Form->EditAction(QStringLiteral("goDelete"))->isEnabled());
    QLineEdit *find = Form->findChild<QLineEdit *>();
    // The find box is the line edit whose parent is named FindCombo. If none matches, the first
    // line edit found is kept.
    for (QLineEdit *edit : Form->findChildren<QLineEdit *>())
        if (edit->parent() && edit->parent()->objectName() == QLatin1String("FindCombo"))
            find = edit;
    ASSERT_NE(find, nullptr);
    find->setText(QStringLiteral("абв"));
    find->setFocus();
    // With the cursor at 0, Del removes the first letter, so "абв" becomes "бв". This shows the
    // key went to the box and not to the delete command.
    find->setCursorPosition(0);
    QTest::keyClick(find, Qt::Key_Delete);
    EXPECT_EQ(find->text(), QStringLiteral("бв"));
    EXPECT_EQ(Map->GObjects()->Count(), 1) << "Del in the find box edits the box";

    Map->setFocus();
    // The same key with the map focused deletes the selected text and leaves the list empty.
    QTest::keyClick(Map, Qt::Key_Delete);
    EXPECT_EQ(Map->GObjects()->Count(), 0);

    // In view mode the command is disabled and Del does nothing.
    auto text = std::make_unique<TGTextObject>();
    TGTextObject *again = text.get();
    Map->GObjects()->Add(std::move(text));
    // View mode is switched on before the new object is selected, so the delete command is already
    // off when Del reaches the map.
    Form->SetROToolMode(true);
    Map->SelectObject(again, true);
    Map->setFocus();
    QTest::keyClick(Map, Qt::Key_Delete);
    EXPECT_EQ(Map->GObjects()->Count(), 1);
}
