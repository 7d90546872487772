// The query import wizard against nodeledger-lite: a filter, the records it selects,
// their ticks, and the nodes placed on a map as one undo step.
#ifdef NODELEDGER_LITE

#include "FilterLedgerSession.h"

#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGTextObject.h"
#include "hosts/THostContainerList.h"
#include "hosts/THostObjectLink.h"
#include "navigator/filter/TFilterEditor.h"
#include "navigator/filter/TNLSQVisualizator.h"
#include "navigator/import/ImportHostName.h"
#include "navigator/import/TNLQDlg.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Collects, in map order, the address of each object whose data object is a THostObjectLink; other
// objects, such as the heading text, are skipped.
QStringList BoundAddresses(TGObjEditor &Map)
{
    QStringList out;
    for (int i = 0; i < Map.GObjects()->Count(); ++i)
        if (const auto *link = dynamic_cast<const THostObjectLink *>(Map.GObjects()->Items(i)->DataObject()))
            out << link->Adress();
    return out;
}

class QueryImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called only for its side effect; the returned instance is not kept.
        THostContainerList::Instance();
        // A session that reports a problem stops the test here and prints that problem.
        ASSERT_TRUE(session.Problem().isEmpty()) << session.Problem().toStdString();
        // One icon template gives the wizard's template list a row 0 to choose.
        templates.Add(std::make_unique<TGIconObject>(&templates));
        // The callbacks read the fixture's fields when called, so a test may change active,
        // editable or NewTab after SetUp.
        host.Templates = [this] { return &templates; };
        host.ActiveMap = [this] { return active; };
        host.MakeEditable = [this] { return editable; };
    }

    // Through the filter page to the records the filter selects.
    void QueryTo(TNLQDlg &Wizard, const QString &Structure)
    {
        Wizard.show();
        SaveShot(Wizard, "import-0");
        Wizard.NextButton()->click();
        ASSERT_EQ(Wizard.Page(), 1);
        Wizard.Editor()->SetStructStr(Structure);
        // The condition never holds, so this waits out the whole timeout and lets queued events
        // run before the shot.
        WaitUntil([] { return false; }, 50);
        SaveShot(Wizard, "import-1");
        Wizard.NextButton()->click();
        ASSERT_EQ(Wizard.Page(), 2);
        // Next stays disabled while the records are still loading.
        EXPECT_FALSE(Wizard.NextButton()->isEnabled());
        // Returns on success or on failure; the shot's name records which one happened.
        ASSERT_TRUE(WaitUntil([&] { return Wizard.View()->Loaded() || Wizard.View()->Failed(); }));
        SaveShot(Wizard, Wizard.View()->Failed() ? "import-2-failed" : "import-2");
    }

    FilterLedgerSession session;
    TGObjectList templates;
    TWizDlgHost host;
    TGObjEditor *active = nullptr;
    // Returned by MakeEditable; false makes the wizard treat the active map as refusing its lock.
    bool editable = true;
};

// Filter text handed to the filter editor; against this session it selects four records.
const QString kItOrQa = QStringLiteral("#0.in\r\n+2.\r\n+1.cOtd\r\n+1.IT\r\n+1.QA\r\n");

} // namespace

TEST_F(QueryImport, TickedRecordsGoOnTheActiveMapAsOneUndoStep)
{
    TGObjEditor map;
    active = &map;
    TNLQDlg wizard(host, session.Manager());
    QueryTo(wizard, kItOrQa);
    ASSERT_TRUE(wizard.View()->Loaded());
    EXPECT_EQ(wizard.View()->RowCount(), 4);
    // "-x" cannot be a node's name: shown, never ticked.
    EXPECT_EQ(wizard.View()->CheckedRecords().size(), 3);
    EXPECT_TRUE(wizard.NextButton()->isEnabled());
    // With nothing ticked the wizard cannot go on.
    wizard.View()->SetAllChecked(false);
    EXPECT_FALSE(wizard.NextButton()->isEnabled());
    QTreeWidget *grid = wizard.View()->Grid();
    QStringList expected;
    for (int i = 0; i < grid->topLevelItemCount(); ++i) {
        const QString name = wizard.View()->RecordName(grid->topLevelItem(i));
        // Ticks every importable row except pc2, so the result must follow the ticks rather than
        // the default selection; expected keeps grid order.
        if (name != QLatin1String("pc2") && IsImportableHostName(name)) {
            grid->topLevelItem(i)->setCheckState(0, Qt::Checked);
            expected << name;
        }
    }
    EXPECT_TRUE(wizard.NextButton()->isEnabled());
    wizard.NextButton()->click();
    // On the last page Next becomes the finish button and stays disabled until a template is
    // chosen.
    EXPECT_EQ(wizard.NextButton()->text(), QStringLiteral("Готово"));
    EXPECT_FALSE(wizard.NextButton()->isEnabled());
    // Placing on the active map is the default when one exists.
    EXPECT_TRUE(wizard.ActivePageBox()->isChecked());
    wizard.TemplateList()->setCurrentRow(0);
    ASSERT_TRUE(wizard.NextButton()->isEnabled());
    SaveShot(wizard, "import-3");
    wizard.NextButton()->click();

    // Only ticked records become nodes, in the grid's order.
    EXPECT_EQ(BoundAddresses(map), expected);
    // The heading text is the map's first object.
    const auto *heading = dynamic_cast<TGTextObject *>(map.GObjects()->Items(0));
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->Caption().endsWith(QStringLiteral(" (импорт с сервера NodeLedger)")));
    EXPECT_TRUE(map.CanUndo());
    // A single Undo removes the heading and every node, which proves the import was one step.
    map.Undo();
    EXPECT_EQ(map.GObjects()->Count(), 0);
}

TEST_F(QueryImport, WithoutAnActiveMapANewMapIsMade)
{
    TGObjEditor made;
    // Making a new tab turns the made map into the active one.
    host.NewTab = [&] { active = &made; };
    TNLQDlg wizard(host, session.Manager());
    QueryTo(wizard, QStringLiteral("#0.=\r\n+2.\r\n+1.nHost\r\n+2.\r\n+1.srv1\r\n"));
    wizard.NextButton()->click();
    // With no active map the box is off and cannot be turned on, so the import goes to a new map.
    EXPECT_FALSE(wizard.ActivePageBox()->isChecked());
    EXPECT_FALSE(wizard.ActivePageBox()->isEnabled());
    wizard.TemplateList()->setCurrentRow(0);
    wizard.NextButton()->click();
    EXPECT_EQ(BoundAddresses(made), QStringList({"srv1"}));
}

TEST_F(QueryImport, ARefusedLockOffersANewMapAndAFailedQueryStops)
{
    TGObjEditor map, made;
    active = &map;
    editable = false;
    host.NewTab = [&] {
        active = &made;
        editable = true;
    };
    TNLQDlg wizard(host, session.Manager());
    QStringList asked;
    // Replaces the message box: records each question's text and always answers Yes.
    wizard.AskHook = [&](const QString &, const QString &Text, int, int) {
        asked << Text;
        return int(QMessageBox::Yes);
    };
    QueryTo(wizard, QStringLiteral("#0.=\r\n+2.\r\n+1.nHost\r\n+2.\r\n+1.pc1\r\n"));
    wizard.NextButton()->click();
    wizard.TemplateList()->setCurrentRow(0);
    wizard.NextButton()->click();
    // One question, the offer of a new map, was asked; the locked map got nothing.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(map.GObjects()->Count(), 0);
    EXPECT_EQ(BoundAddresses(made), QStringList({"pc1"}));

    // A filter the server cannot read: "Ошибка", and no way on.
    TNLQDlg failing(host, session.Manager());
    QueryTo(failing, QStringLiteral("#0.regexp\r\n+2.\r\n+1.nHost\r\n+1.[\r\n"));
    EXPECT_TRUE(failing.View()->Failed());
    // A failed load keeps the wizard on the records page.
    EXPECT_FALSE(failing.NextButton()->isEnabled());
}

#endif
