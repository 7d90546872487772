// The editor's filter texts on the wire: nodeledger-lite evaluates them over a small
// inventory, so a text that the server reads differently from what the tree shows fails.
#ifdef NODELEDGER_LITE

#include "FilterLedgerSession.h"

#include "core/TValueList.h"
#include "navigator/filter/TFilterTestDlg.h"
#include "navigator/filter/TFilterTree.h"
#include "navigator/filter/TNLSQVisualizator.h"
#include "server/TNLServerCoonnectionManager.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Ends every line, the last included, with CRLF. This is the line form the structure texts use.
QString Lines(std::initializer_list<const char *> lines)
{
    QString out;
    for (const char *line : lines)
        out += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return out;
}

// A case has a name for failure messages, a structure text, and the sorted names the server should
// return.
struct WireCase
{
    const char *name;
    QString structure;
    QStringList names;
};

} // namespace

TEST(FilterLedger, EditorTextsSelectTheRecordsTheTreeShows)
{
    FilterLedgerSession session;
    ASSERT_TRUE(session.Problem().isEmpty()) << session.Problem().toStdString();
    // All six records, sorted as Names sorts them.
    const QStringList all = {"-x", "O'Brien", "pc1", "pc10", "pc2", "srv1"};
    // Several cases depend on string semantics. "between" pc1 and pc2 also takes pc10, because
    // "pc1" < "pc10" < "pc2". The regexp ^pc[0-9]$ leaves pc10 out. length(nHost)=3 selects pc1
    // and pc2. "group with or" needs Тверь and (HR or pc2), so srv1, which is Тверь and IT, drops
    // out. "not in IT" leaves the HR and QA records.
    const WireCase cases[] = {
        {"empty", QString(), all},
        {"one condition", Lines({"#0.=", "+2.", "+1.nHost", "+2.", "+1.pc1"}), {"pc1"}},
        {"like and =",
         Lines({"#0.like", "+2.", "+1.nHost", "+1.pc%", "#0.=", "+5.and", "+2.", "+1.cOtd", "+2.", "+1.IT"}),
         {"pc1", "pc2"}},
        {"function", Lines({"#0.=", "+2.length", "+1.nHost", "+2.", "+1.3"}), {"pc1", "pc2"}},
        {"between", Lines({"#0.between", "+2.", "+1.nHost", "+1.pc1", "+10.and", "+1.pc2"}), {"pc1", "pc10", "pc2"}},
        {"not between", Lines({"#0.not between", "+2.", "+1.nHost", "+1.pc1", "+10.and", "+1.pc2"}),
         {"-x", "O'Brien", "srv1"}},
        {"in", Lines({"#0.in", "+2.", "+1.nHost", "+1.pc1", "+1.srv1"}), {"pc1", "srv1"}},
        {"not in", Lines({"#0.not in", "+2.", "+1.cOtd", "+1.IT"}), {"-x", "O'Brien", "pc10"}},
        {"regexp", Lines({"#0.regexp", "+2.", "+1.nHost", "+1.^pc[0-9]$"}), {"pc1", "pc2"}},
        {"group with or",
         Lines({"#0.=", "+2.", "+1.plSity", "+2.", "+1.Тверь", "*0.and", "#2.=", "+2.", "+1.cOtd", "+2.", "+1.HR",
                "#2.=", "+5.or", "+2.", "+1.nHost", "+2.", "+1.pc2"}),
         {"O'Brien", "pc2"}},
        {"and not", Lines({"#0.=", "+2.", "+1.cOtd", "+2.", "+1.IT", "#0.like", "+5.and not", "+2.", "+1.nHost",
                           "+1.pc%"}),
         {"srv1"}},
        {"exist", Lines({"#0.exist", "+2.", "+1.cOtd"}), all},
        {"quote in a value", Lines({"#0.=", "+2.", "+1.nHost", "+2.", "+1.O'Brien"}), {"O'Brien"}},
        {"quoted value", Lines({"#0.=", "+2.", "+1.nHost", "+2.", "+1.'pc10'"}), {"pc10"}},
        // Stored operands that try to close their parentheses stay one value.
        {"breakout", Lines({"#0.=", "+2.", "+1.nHost", "+2.", "+1.nope) or (true"}), {}},
        {"breakout with quotes", Lines({"#0.=", "+2.", "+1.nHost", "+2.", "+1.x') or ('1'='1"}), {"ERROR"}},
        {"empty group", Lines({"*0.", "#0.=", "+5.or", "+2.", "+1.nHost", "+2.", "+1.pc1"}), {"pc1"}},
    };
    // Each structure goes through a fresh TFilterTree. Its filter text is what is sent, and that
    // text is printed when the names differ.
    for (const WireCase &c : cases) {
        TFilterTree tree;
        tree.SetStructStr(c.structure);
        EXPECT_EQ(session.Names(tree.FilterStr()), c.names) << c.name << ": " << tree.FilterStr().toStdString();
    }
}

TEST(FilterLedger, TheTesterShowsTheRecordsWithTheServersCaptions)
{
    FilterLedgerSession session;
    ASSERT_TRUE(session.Problem().isEmpty()) << session.Problem().toStdString();
    // Column captions come from the field list, so the test waits until it has arrived.
    ASSERT_TRUE(WaitUntil([&] { return session.Manager().FieldList().Count() > 0; }));
    TFilterTree tree;
    tree.SetStructStr(Lines({"#0.=", "+2.", "+1.plSity", "+2.", "+1.Москва"}));
    TFilterTestDlg tester(session.Manager(), tree.FilterStr());
    TNLSQVisualizator *view = tester.View();
    // The view loads asynchronously. Waiting for either outcome lets a failure stop the test at
    // once instead of timing out.
    ASSERT_TRUE(WaitUntil([&] { return view->Loaded() || view->Failed(); }));
    ASSERT_TRUE(view->Loaded());
    QTreeWidget *grid = view->Grid();
    QStringList names;
    for (int i = 0; i < grid->topLevelItemCount(); ++i)
        names << view->RecordName(grid->topLevelItem(i));
    names.sort();
    // The plSity = Москва filter selects pc1, pc10 and -x.
    EXPECT_EQ(names, QStringList({"-x", "pc1", "pc10"}));
    // The asked columns first, captioned by the server, the field name as the hint.
    const int columns = TFilterTestDlg::TesterColumns().size();
    ASSERT_GE(grid->columnCount(), columns);
    EXPECT_EQ(grid->headerItem()->toolTip(0), QStringLiteral("plSity"));
    EXPECT_EQ(grid->headerItem()->text(0), session.Manager().FieldList().Items(QStringLiteral("plSity")));
    // Every selected row is in Москва, so the check holds whatever the row order.
    EXPECT_EQ(grid->topLevelItem(0)->text(0), QStringLiteral("Москва"));

    tree.SetStructStr(Lines({"#0.regexp", "+2.", "+1.nHost", "+1.["}));
    // The tester starts with no filter. The unterminated "[" regexp is set and requested
    // explicitly, and ShowErrors = false keeps an error from being shown while the test waits for
    // Failed.
    TFilterTestDlg failing(session.Manager(), QString());
    failing.ShowErrors = false;
    failing.View()->SetFilter(tree.FilterStr());
    failing.View()->DoRequest();
    ASSERT_TRUE(WaitUntil([&] { return failing.View()->Failed(); }));
    EXPECT_FALSE(failing.View()->ErrorText().isEmpty());
}

#endif
