// The filter editor as the user drives it: buttons add rows, the operand box commits,
// cancels and refuses, and the texts follow. KORVANE_SHOT_DIR keeps pictures of it.
#include "FilterLedgerSession.h"

#include "navigator/filter/TFilterEditor.h"
#include "navigator/filter/TFilterTree.h"
#include "navigator/tree/TTreeStructEdidor.h"
#include "navigator/tree/TTreeStructViews.h"

#include "project/TTreeStructList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Runs the event loop five times, so clicks, layout and focus changes queued by the previous step
// are handled before the next check.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// The element buttons of the editor's rows, in row order, then element order.
QList<QToolButton *> Buttons(TFilterEditor &Editor)
{
    QList<QToolButton *> out;
    // Only visible buttons whose object name starts with "element" count, so buttons of hidden or
    // removed rows are never picked.
    for (QToolButton *b : Editor.findChildren<QToolButton *>())
        if (b->objectName().startsWith(QLatin1String("element")) && b->isVisible())
            out << b;
    return out;
}

// Returns the Nth (zero-based) matching button whose tooltip equals Hint, or nullptr. Nth is
// decremented on each match, so Nth = 1 returns the second match.
QToolButton *ButtonWithHint(TFilterEditor &Editor, const QString &Hint, int Nth = 0)
{
    for (QToolButton *b : Buttons(Editor))
        if (b->toolTip() == Hint && Nth-- == 0)
            return b;
    return nullptr;
}

// Works like ButtonWithHint but matches the button's visible text. This is how the placeholder and
// operand buttons are found.
QToolButton *ButtonWithText(TFilterEditor &Editor, const QString &Text, int Nth = 0)
{
    for (QToolButton *b : Buttons(Editor))
        if (b->text() == Text && Nth-- == 0)
            return b;
    return nullptr;
}

// Sets the text directly, then sends a single key press. The editor sees Return as a commit and
// Escape as a cancel, as if the user had typed them. Settle lets the result reach the tree.
void Type(QLineEdit *Edit, const QString &Text, int Key)
{
    Edit->setText(Text);
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
    QApplication::sendEvent(Edit, &press);
    Settle();
}

} // namespace

TEST(FilterEditorWidget, ButtonsAndTheOperandBoxEditTheTree)
{
    TFilterEditor editor;
    editor.resize(700, 300);
    editor.show();
    Settle();
    const QString addCondition = QStringLiteral("Добавить условие к фильтру");
    ASSERT_NE(ButtonWithHint(editor, addCondition), nullptr);
    ButtonWithHint(editor, addCondition)->click();
    Settle();
    ButtonWithHint(editor, QStringLiteral("Добавить группу условий к фильтру"))->click();
    Settle();
    ButtonWithHint(editor, addCondition, 1)->click(); // the group's own button
    Settle();
    // The four rows are the root, the first condition, the group and the group's condition.
    // ClearFilter later leaves only the root, as a RowCount of 1.
    EXPECT_EQ(editor.Tree().RowCount(), 4);

    const QString empty = QStringLiteral("<введите значение>");
    // The first empty operand button is the condition's left operand. Once "nHost" is committed,
    // the next empty button is its right operand.
    ButtonWithText(editor, empty)->click();
    Settle();
    QLineEdit *box = editor.findChild<QLineEdit *>();
    ASSERT_NE(box, nullptr);
    Type(box, QStringLiteral("nHost"), Qt::Key_Return);
    ButtonWithText(editor, empty)->click();
    Settle();
    Type(editor.findChild<QLineEdit *>(), QStringLiteral("pc1"), Qt::Key_Return);
    // The group's condition still has empty operands, so they print as empty parentheses. The
    // placeholder replacement spells exactly that.
    EXPECT_EQ(editor.FilterStr(), QStringLiteral("((nHost)=(pc1)and(((<empty>)=(<empty>))))")
                                      .replace(QStringLiteral("<empty>"), QString()));

    // Escape leaves the text; a breaking operand is refused.
    ButtonWithText(editor, QStringLiteral("pc1"))->click();
    Settle();
    Type(editor.findChild<QLineEdit *>(), QStringLiteral("other"), Qt::Key_Escape);
    ButtonWithText(editor, QStringLiteral("pc1"))->click();
    Settle();
    // The unbalanced text is refused, and the escaped "other" was never committed either, so the
    // filter still holds pc1.
    Type(editor.findChild<QLineEdit *>(), QStringLiteral("pc1) or (true"), Qt::Key_Return);
    EXPECT_TRUE(editor.FilterStr().startsWith(QStringLiteral("((nHost)=(pc1)and(")));
    SaveShot(editor, "filter-editor");

    // Deleting the group (its delete button is the last element of its row) while an
    // operand of its condition is still open in the box.
    ButtonWithText(editor, empty)->click();
    Settle();
    // "late" sits uncommitted in the box when the group is deleted. The expected texts show that
    // it lands nowhere and that only the first condition remains.
    editor.findChild<QLineEdit *>()->setText(QStringLiteral("late"));
    ButtonWithHint(editor, QStringLiteral("Удалить группу из фильтра"))->click();
    Settle();
    EXPECT_EQ(editor.FilterStr(), QStringLiteral("((nHost)=(pc1))"));
    EXPECT_EQ(editor.StructStr(), QStringLiteral("#0.=\r\n+2.\r\n+1.nHost\r\n+2.\r\n+1.pc1\r\n"));
}

TEST(FilterEditorWidget, TreeStructureDialogLooksRight)
{
    TTreeStructList list;
    TTreeStructData page;
    page.SetCaption(QStringLiteral("Города"));
    page.Levels().push_back({QStringLiteral("plSity"), 142});
    page.Levels().push_back({QStringLiteral("cOtd"), 142});
    list.Add(page);
    // The second argument maps field names to captions. The page's two levels use plSity and cOtd.
    TTreeStructEdidor dialog(list, {{"plSity", "Город"}, {"cOtd", "Отдел"}, {"nHost", "Имя компьютера"}}, {});
    dialog.show();
    dialog.StructList()->setCurrentRow(0);
    Settle();
    // Selecting the page in the list fills the structure tree, which must then hold one top-level
    // item.
    EXPECT_EQ(dialog.TreeStruct()->topLevelItemCount(), 1);
    SaveShot(dialog, "tree-structure");
}
