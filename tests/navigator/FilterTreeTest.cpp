// The filter editor's model: the filter text and the structure text in both
// directions, the edits of the editor's clicks and operands that try to break out.
#include "navigator/filter/TFilterOperand.h"
#include "navigator/filter/TFilterTree.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Ends every line, the last included, with CRLF, as structure texts do.
QString Lines(std::initializer_list<const char *> lines)
{
    QString out;
    for (const char *line : lines)
        out += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return out;
}

// Parses Structure into a fresh tree and returns its filter text. When Problems is given, the
// reports of mended input are appended to it.
QString FilterOf(const QString &Structure, QStringList *Problems = nullptr)
{
    TFilterTree tree;
    tree.SetStructStr(Structure, Problems);
    return tree.FilterStr();
}

// Sets the Index-th operand of the row.
void SetOperand(TFilterTree &Tree, TFilterTreeItem *Row, int Index, const QString &Text)
{
    // GetOperadAbsIdx turns the operand number into that element's position in FFilter. SetOperand
    // returns an empty string on success and a refusal text otherwise.
    ASSERT_EQ(Tree.SetOperand(Row, Row->GetOperadAbsIdx(Index), Text), QString());
}

// Returns the position in FFilter of the Nth element of Kind, or -1 if the row has fewer. Nth
// counts down per match, as in the editor test's helpers.
int Find(const TFilterTreeItem *Row, TEditorType Kind, int Nth = 0)
{
    for (int i = 0; i < Row->FFilter.size(); ++i)
        if (Row->FFilter.at(i).Editor == Kind && Nth-- == 0)
            return i;
    return -1;
}

struct TextCase
{
    const char *name;
    QString structure;
    const char *filter;
};

} // namespace

TEST(FilterTree, StructureTextsGiveTheirFilterTexts)
{
    // Some cases pin down the rules of the output. An empty structure gives "(true)". between
    // joins its bounds with " and ". in wraps each member in its own parentheses. Prefix operators
    // come before the operand. Operators are printed in lower case. Empty groups add nothing, and
    // in "empty group adds nothing" the leading "or" disappears with them. A row at an impossible
    // position is skipped together with the element lines after it. Plain LF line ends are read
    // too.
    const TextCase cases[] = {
        {"empty", QString(), "(true)"},
        {"one condition", Lines({"#0.=", "+2.", "+1.nHost", "+2.", "+1.pc1"}), "((nHost)=(pc1))"},
        {"two conditions",
         Lines({"#0.like", "+2.", "+1.nHost", "+1.pc%", "#0.=", "+5.and", "+2.", "+1.cOtd", "+2.", "+1.IT"}),
         "((nHost)like(pc%)and((cOtd)=(IT)))"},
        {"function", Lines({"#0.=", "+2.length", "+1.nHost", "+2.", "+1.3"}), "(length(nHost)=(3))"},
        {"between", Lines({"#0.between", "+2.", "+1.nIP", "+1.1", "+10.and", "+1.5"}), "((nIP)between(1) and (5))"},
        {"in set", Lines({"#0.in", "+2.", "+1.cOtd", "+1.IT", "+1.HR"}), "((cOtd)in(IT)(HR))"},
        {"prefix operators", Lines({"#0.not", "+2.", "+1.nHost", "#0.exist", "+5.or", "+2.trim", "+1.cOtd"}),
         "(not(nHost)or(existtrim(cOtd)))"},
        {"no operator", Lines({"#0.", "+2.", "+1.nHost"}), "((nHost))"},
        {"upper-case operator", Lines({"#0.LIKE", "+2.", "+1.nHost", "+1.a%"}), "((nHost)like(a%))"},
        {"group", Lines({"#0.=", "+2.", "+1.a", "+2.", "+1.1", "*0.or", "#2.=", "+2.", "+1.b", "+2.", "+1.2",
                         "#2.<>", "+5.and not", "+2.", "+1.c", "+2.", "+1.3"}),
         "((a)=(1)or(((b)=(2)and not((c)<>(3)))))"},
        {"empty group adds nothing", Lines({"*0.", "#0.=", "+5.or", "+2.", "+1.a", "+2.", "+1.1", "*0.and"}),
         "((a)=(1))"},
        {"only empty groups", Lines({"*0.", "*1."}), "(true)"},
        {"bad position skips the row and its elements",
         Lines({"#7.=", "+1.x", "+1.y", "#0.=", "+2.", "+1.a", "+2.", "+1.1"}), "((a)=(1))"},
        {"LF line ends", QStringLiteral("#0.=\n+1.a\n+1.1\n"), "((a)=(1))"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(FilterOf(c.structure), QString::fromUtf8(c.filter)) << c.name;
}

TEST(FilterTree, EditsShapeConditionsAsTheMenusDo)
{
    TFilterTree tree;
    TFilterTreeItem *first = tree.AddCondition(tree.Root());
    // The condition starts as "=" with two empty operands, as the first expected text shows.
    EXPECT_FALSE(first->HasConnector()); // the first row under the root has none
    SetOperand(tree, first, 0, QStringLiteral("nHost"));
    SetOperand(tree, first, 1, QStringLiteral("pc1"));
    EXPECT_EQ(tree.FilterStr(), QStringLiteral("((nHost)=(pc1))"));

    // "=" to "like" keeps both operands; "like" to "in" makes the right one the only member.
    ASSERT_TRUE(tree.ApplyOperator(first, QStringLiteral("like")));
    EXPECT_EQ(tree.FilterStr(), QStringLiteral("((nHost)like(pc1))"));
    ASSERT_TRUE(tree.ApplyOperator(first, QStringLiteral("in")));
    tree.AddSetElement(first);
    SetOperand(tree, first, 2, QStringLiteral("pc2"));
    EXPECT_EQ(tree.FilterStr(), QStringLiteral("((nHost)in(pc1)(pc2))"));
    // The first delete button belongs to the first member, so pc1 goes and pc2 remains.
    tree.DeleteSetElement(first, Find(first, eDeleteButton, 0));
    EXPECT_EQ(tree.FilterStr(), QStringLiteral("((nHost)in(pc2))"));
    // An operator outside the known list is refused, and the filter text stays as it was.
    EXPECT_FALSE(tree.ApplyOperator(first, QStringLiteral("drop table")));
    EXPECT_EQ(tree.FilterStr(), QStringLiteral("((nHost)in(pc2))"));

    // A function, then "Нет": the text goes, the (empty) function element stays.
    const int function = Find(first, eModificator);
    ASSERT_TRUE(tree.SetChoice(first, function, QStringLiteral("length")));
    EXPECT_EQ(tree.FilterStr(), QStringLiteral("(length(nHost)in(pc2))"));
    ASSERT_TRUE(tree.SetChoice(first, function, QString()));
    EXPECT_EQ(first->FFilter.at(function).Editor, eModificator);
    EXPECT_FALSE(tree.SetChoice(first, function, QStringLiteral(")or(1")));
    EXPECT_FALSE(tree.SetChoice(first, Find(first, eOperand), QStringLiteral("length")));

    TFilterTreeItem *second = tree.AddCondition(tree.Root());
    // Element 0 of a row that follows another is its connector. "or" is accepted there, and a
    // connector that would break out is refused.
    ASSERT_TRUE(tree.SetChoice(second, 0, QStringLiteral("or")));
    EXPECT_FALSE(tree.SetChoice(second, 0, QStringLiteral(")or(")));
    SetOperand(tree, second, 0, QStringLiteral("cOtd"));
    SetOperand(tree, second, 1, QStringLiteral("IT"));
    EXPECT_EQ(tree.FilterStr(), QStringLiteral("((nHost)in(pc2)or((cOtd)=(IT)))"));

    // Deleting the first row takes the connector off the one that becomes first.
    tree.DeleteRow(first);
    EXPECT_FALSE(second->HasConnector());
    EXPECT_EQ(tree.FilterStr(), QStringLiteral("((cOtd)=(IT))"));
    // Clearing leaves only the root, which prints as "(true)".
    tree.ClearFilter();
    EXPECT_EQ(tree.FilterStr(), QStringLiteral("(true)"));
    EXPECT_EQ(tree.RowCount(), 1);
}

TEST(FilterTree, DeletingTheFirstConditionOfAGroupDropsTheNextOnesConnector)
{
    // The connector rule also holds inside a group: only a row that follows another within the
    // same parent has a connector.
    TFilterTree tree;
    TFilterTreeItem *group = tree.AddGroup(tree.Root());
    TFilterTreeItem *a = tree.AddCondition(group);
    TFilterTreeItem *b = tree.AddCondition(group);
    ASSERT_TRUE(b->HasConnector());
    tree.DeleteRow(a);
    EXPECT_FALSE(b->HasConnector());
}

TEST(FilterTree, StructureTextRoundTripsKeepTheTree)
{
    TFilterTree tree;
    // The tree covers every kind of row: not like, a group joined by xor, between with three
    // operands, a nested group holding an empty group, exist with trim on an operand with spaces,
    // and a condition with no operator.
    TFilterTreeItem *c1 = tree.AddCondition(tree.Root());
    SetOperand(tree, c1, 0, QStringLiteral("nHost"));
    SetOperand(tree, c1, 1, QStringLiteral("pc%"));
    ASSERT_TRUE(tree.ApplyOperator(c1, QStringLiteral("not like")));
    TFilterTreeItem *g = tree.AddGroup(tree.Root());
    ASSERT_TRUE(tree.SetChoice(g, 0, QStringLiteral("xor")));
    TFilterTreeItem *c2 = tree.AddCondition(g);
    ASSERT_TRUE(tree.ApplyOperator(c2, QStringLiteral("between")));
    SetOperand(tree, c2, 0, QStringLiteral("nIP"));
    SetOperand(tree, c2, 1, QStringLiteral("10"));
    SetOperand(tree, c2, 2, QStringLiteral("20"));
    TFilterTreeItem *inner = tree.AddGroup(g);
    tree.AddGroup(inner); // an empty group survives the trip too
    TFilterTreeItem *c3 = tree.AddCondition(inner);
    ASSERT_TRUE(tree.ApplyOperator(c3, QStringLiteral("exist")));
    ASSERT_TRUE(tree.SetChoice(c3, Find(c3, eModificator), QStringLiteral("trim")));
    SetOperand(tree, c3, 0, QStringLiteral("Описание с пробелом"));
    TFilterTreeItem *c4 = tree.AddCondition(inner);
    ASSERT_TRUE(tree.ApplyOperator(c4, QStringLiteral("")));
    SetOperand(tree, c4, 0, QStringLiteral("a.b=c"));

    const QString structure = tree.StructStr();
    // The text opens with the first row, written as position 0 and its operator, then the row's
    // function element, which is empty here.
    EXPECT_EQ(structure.section(QStringLiteral("\r\n"), 0, 1), QStringLiteral("#0.not like\r\n+2."));
    TFilterTree back;
    QStringList problems;
    back.SetStructStr(structure, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    // Parsing the structure back must give the same structure text, filter text and row count, and
    // no problems.
    EXPECT_EQ(back.StructStr(), structure);
    EXPECT_EQ(back.FilterStr(), tree.FilterStr());
    EXPECT_EQ(back.RowCount(), tree.RowCount());
    // exist and its function print with no space between them, as "existtrim(...)". The condition
    // with no operator prints only its operand, "(a.b=c)".
    EXPECT_EQ(tree.FilterStr(), QStringLiteral("((nHost)not like(pc%)xor(((nIP)between(10) and (20)and(("
                                               "existtrim(Описание с пробелом)and((a.b=c)))))))"));
}

TEST(FilterTree, DamagedStructuresAreMendedAndReported)
{
    struct Case
    {
        const char *name;
        QString structure;
        const char *filter;
        int problems;
    } cases[] = {
        {"unknown connector", Lines({"#0.=", "+1.a", "+1.1", "#0.=", "+5.)or(1", "+1.b", "+1.2"}),
         "((a)=(1)and((b)=(2)))", 1},
        {"unknown function", Lines({"#0.=", "+2.sleep", "+1.a", "+1.1"}), "((a)=(1))", 1},
        {"unknown operator", Lines({"#0.;drop", "+1.a", "+1.1"}), "((a)=(1))", 1},
        {"row under a condition", Lines({"#0.=", "+1.a", "+1.1", "#1.=", "+1.b", "+1.2"}), "((a)=(1))", 1},
        {"garbage position", Lines({"#x.=", "#.=", "#99999999999999.=", "+1.a"}), "(true)", 3},
    };
    for (const Case &c : cases) {
        QStringList problems;
        EXPECT_EQ(FilterOf(c.structure, &problems), QString::fromUtf8(c.filter)) << c.name;
        EXPECT_EQ(problems.size(), c.problems) << c.name << ": " << problems.join(QLatin1Char('|')).toStdString();
    }

    // A chain of groups each under the one before is cut at the depth bound.
    QString deep;
    // Group i is placed at position i. Per the comment above, this chains 500 groups, each under
    // the one before.
    for (int i = 0; i < 500; ++i)
        deep += QStringLiteral("*%1.\r\n").arg(i);
    TFilterTree tree;
    QStringList problems;
    tree.SetStructStr(deep, &problems);
    // The chain is cut at the depth bound: the root plus kMaxDepth groups remain.
    EXPECT_EQ(tree.RowCount(), TFilterTree::kMaxDepth + 1);
    EXPECT_FALSE(problems.isEmpty());
}

TEST(FilterTree, HostileOperandsAreRefusedOrQuoted)
{
    struct Case
    {
        const char *operand;
        bool refused;
        const char *inFilter;
    } cases[] = {
        {"pc1", false, "pc1"},
        {"'a b'", false, "'a b'"},
        {"concat(a,b)", false, "concat(a,b)"},
        {"'x)'", true, "'x)'"},                        // refused by count, harmless in quotes
        {"O'Brien", false, "'O''Brien'"},              // an open quote would eat the filter
        {"\"", false, "'\"'"},
        {"'a\\'", false, "'''a\\\\'''"},               // the backslash escapes the closing quote
        {"pc1) or (true", true, "'pc1) or (true'"},
        {"x)(", true, "'x)('"},
        {"(x", true, "'(x'"},
        {"a\nb", true, "'a\nb'"},
        {"a\rb", true, "'a\rb'"},
    };
    // A non-empty Refusal marks a refused operand. FilterText shows how the operand is written
    // into the filter text. Plain, already quoted or function-like text passes unchanged. Other
    // text is quoted, with inner quotes doubled. For example, 'a\' becomes '''a\\''': both quotes
    // are doubled, the backslash is doubled, and the result is wrapped in quotes.
    for (const Case &c : cases) {
        const QString operand = QString::fromUtf8(c.operand);
        EXPECT_EQ(!FilterOperand::Refusal(operand).isEmpty(), c.refused) << c.operand;
        EXPECT_EQ(FilterOperand::FilterText(operand), QString::fromUtf8(c.inFilter)) << c.operand;
    }

    TFilterTree tree;
    TFilterTreeItem *row = tree.AddCondition(tree.Root());
    // A refused operand leaves the element as it was, and it was empty here.
    EXPECT_NE(tree.SetOperand(row, row->GetOperadAbsIdx(0), QStringLiteral("a)or(b")), QString());
    EXPECT_EQ(row->FFilter.at(row->GetOperadAbsIdx(0)).Text, QString());
}
