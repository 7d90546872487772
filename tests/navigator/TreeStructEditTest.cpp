// The tree structure dialog's model: copies of the grouping pages, level chains,
// reordering, the field list, and OK against cancel.
#include "navigator/tree/TTreeStructEdidor.h"
#include "navigator/tree/TTreeStructEditModel.h"
#include "navigator/tree/TTreeStructViews.h"
#include "navigator/tree/TreeStructFields.h"

#include "core/TValueList.h"
#include "navigator/TDBNavigatorFrame.h"
#include "project/TProject.h"
#include "project/TTreeStructList.h"

#include "ServerTestSupport.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Builds one page with the given caption and visibility and one level per group field name, in
// order, each with 0 as its second member.
TTreeStructData Page(const QString &Caption, const QStringList &Levels, bool Visible = true)
{
    TTreeStructData d;
    d.SetCaption(Caption);
    d.SetVisible(Visible);
    for (const QString &l : Levels)
        d.Levels().push_back({l, 0});
    return d;
}

// Reduces a page to its group field names in chain order, so level edits can be compared as plain
// string lists.
QStringList LevelsOf(const TTreeStructData &d)
{
    QStringList out;
    for (const TLevelProp &l : d.Levels())
        out << l.GroupField;
    return out;
}

// Lists the model's captions in its current order, which is how reorders are checked.
QStringList Captions(const TTreeStructEditModel &m)
{
    QStringList out;
    for (int i = 0; i < m.Count(); ++i)
        out << m.Item(i).Caption();
    return out;
}

// Three pages: a three-level chain, a hidden one-level page and a page with no levels; the hidden
// one is the page that later gets no navigator tab.
TTreeStructList SampleList()
{
    TTreeStructList list;
    list.Add(Page(QStringLiteral("Города"), {"plSity", "plFilial", "cOtd"}));
    list.Add(Page(QStringLiteral("Отделы"), {"cOtd"}, false));
    list.Add(Page(QStringLiteral("Пустая"), {}));
    return list;
}

// plFilial has no entry here, so a level on it shows its name; the captions sort in a different
// order from the names.
QList<TTreeStructEditModel::TField> SampleFields()
{
    return {{"plSity", "Город"}, {"cOtd", "отдел"}, {"nHost", "Имя компьютера"}, {"ad_mail", "Адрес почты"}};
}

} // namespace

TEST(TreeStructEdit, LevelChainsInsertRemoveAndMove)
{
    const TTreeStructList source = SampleList();
    // The model gets a copy of the list, so every edit below works on the model's own pages.
    TTreeStructEditModel m(source, SampleFields());
    m.Select(0);
    m.RemoveLevel(1); // the middle one: the rest of the chain moves up
    EXPECT_EQ(LevelsOf(*m.Active()), QStringList({"plSity", "cOtd"}));
    // Each step runs on the result of the one before, so row order matters; for example, moving
    // index 0 to 3 in ad_mail, plSity, cOtd, nHost, plFilial puts ad_mail just before nHost, at
    // index 2. An index past the end appends, and out-of-range or same-place edits leave the chain
    // as it was.
    const struct
    {
        const char *what;
        std::function<void()> edit;
        QStringList levels;
    } steps[] = {
        {"append", [&] { m.AppendLevel(QStringLiteral("nHost")); }, {"plSity", "cOtd", "nHost"}},
        {"drop on upper part of the first", [&] { m.InsertLevel(0, QStringLiteral("ad_mail")); },
         {"ad_mail", "plSity", "cOtd", "nHost"}},
        {"drop beyond the end", [&] { m.InsertLevel(99, QStringLiteral("plFilial")); },
         {"ad_mail", "plSity", "cOtd", "nHost", "plFilial"}},
        {"move down", [&] { m.MoveLevel(0, 3); }, {"plSity", "cOtd", "ad_mail", "nHost", "plFilial"}},
        {"move up", [&] { m.MoveLevel(4, 0); }, {"plFilial", "plSity", "cOtd", "ad_mail", "nHost"}},
        {"move onto itself", [&] { m.MoveLevel(2, 2); }, {"plFilial", "plSity", "cOtd", "ad_mail", "nHost"}},
        {"remove out of range", [&] { m.RemoveLevel(7); }, {"plFilial", "plSity", "cOtd", "ad_mail", "nHost"}},
    };
    for (const auto &s : steps) {
        s.edit();
        EXPECT_EQ(LevelsOf(*m.Active()), s.levels) << s.what;
    }
    // The program's list is untouched until OK.
    EXPECT_EQ(source, SampleList());
}

TEST(TreeStructEdit, StructuresAreAddedDeletedAndReordered)
{
    TTreeStructEditModel m(SampleList(), SampleFields());
    // Making Отделы active lets the checks below show that the active page follows its structure
    // through every move, not its index.
    m.Select(1);
    const struct
    {
        int from, target;
        bool above;
        QStringList order;
        const char *active;
    } moves[] = {
        {0, 2, false, {"Отделы", "Пустая", "Города"}, "Отделы"},
        {2, 0, true, {"Города", "Отделы", "Пустая"}, "Отделы"},
        {0, -1, false, {"Отделы", "Пустая", "Города"}, "Отделы"},
        {1, 0, true, {"Пустая", "Отделы", "Города"}, "Отделы"},
    };
    for (const auto &mv : moves) {
        // With above false the page lands after the target and with true before it; a target of -1
        // moves it to the end, as the third row shows.
        m.MoveStructure(mv.from, mv.target, mv.above);
        EXPECT_EQ(Captions(m), mv.order) << mv.from << "->" << mv.target;
        ASSERT_NE(m.Active(), nullptr);
        EXPECT_EQ(m.Active()->Caption(), QString::fromUtf8(mv.active));
    }
    // A new page is appended, so with three pages it gets index 3 and becomes active.
    EXPECT_EQ(m.AddStructure(), 3);
    EXPECT_EQ(m.Active()->Caption(), QStringLiteral("Новая структура"));
    // After the add the order is Пустая, Отделы, Города, Новая структура; deleting index 0 shifts
    // the active new page from 3 to 2.
    m.DeleteStructure(0);
    EXPECT_EQ(m.ActiveIndex(), 2);
    // Deleting the active page itself leaves no page active.
    m.DeleteStructure(2);
    EXPECT_EQ(m.Active(), nullptr);

    m.SetVisible(0, true);
    TTreeStructList out;
    // Apply writes the model's pages in its own order: Отделы, now visible, then Города with its
    // chain unchanged.
    m.Apply(out);
    ASSERT_EQ(out.Count(), 2);
    EXPECT_TRUE(out.Items(0).Visible());
    EXPECT_EQ(LevelsOf(out.Items(1)), QStringList({"plSity", "plFilial", "cOtd"}));
}

TEST(TreeStructEdit, FieldsAreSortedByCaptionAndFilteredIgnoringCase)
{
    TTreeStructEditModel m(TTreeStructList(), SampleFields());
    QStringList names;
    for (const auto &f : m.Fields())
        names << f.Name;
    // Sorted by caption, not by name: Адрес почты, Город, Имя компьютера, отдел.
    EXPECT_EQ(names, QStringList({"ad_mail", "plSity", "nHost", "cOtd"}));
    QStringList filtered;
    // The filter matches captions ignoring case, so upper-case ОТД finds отдел.
    for (const auto &f : m.FilteredFields(QStringLiteral("ОТД")))
        filtered << f.Name;
    EXPECT_EQ(filtered, QStringList({"cOtd"}));
    // Looking up a caption by field name ignores case too.
    EXPECT_EQ(m.CaptionOf(QStringLiteral("COTD")), QStringLiteral("отдел"));

    TValueList server;
    server.Add(QStringLiteral("nHost"), QStringLiteral("Имя"));
    server.Add(QStringLiteral("cOtd"), QString());
    // Server fields come first, in the server's order; a field with an empty caption is shown by
    // its name, and further fields whose names start with ad_ follow them.
    const auto fields = TreeStructFields(server);
    ASSERT_GE(fields.size(), 3);
    EXPECT_EQ(fields.at(0).Caption, QStringLiteral("Имя"));
    EXPECT_EQ(fields.at(1).Caption, QStringLiteral("cOtd"));
    EXPECT_TRUE(fields.at(2).Name.startsWith(QStringLiteral("ad_")));
}

TEST(TreeStructEdit, DialogShowsChainsAndOnlyOkReplacesTheList)
{
    TTreeStructList list = SampleList();
    {
        // The dialog works on its own copy of the list; only ApplyTo writes back.
        TTreeStructEdidor dialog(list, SampleFields(), {});
        // Selecting a row shows that page's levels in the tree, each level labelled by its field's
        // caption.
        dialog.StructList()->setCurrentRow(0);
        // The chain: each level the only child of the one before.
        const QTreeWidgetItem *top = dialog.TreeStruct()->topLevelItem(0);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->text(0), QStringLiteral("Город"));
        ASSERT_EQ(top->childCount(), 1);
        EXPECT_EQ(top->child(0)->text(0), QStringLiteral("plFilial")); // no caption known
        EXPECT_EQ(top->child(0)->child(0)->text(0), QStringLiteral("отдел"));
        dialog.Model().RemoveLevel(0);
        // A row's check box sets that page's visibility.
        dialog.StructList()->item(1)->setCheckState(Qt::Checked);
        // Cancelling drops both the level removal and the visibility change.
        dialog.reject();
    }
    EXPECT_EQ(list, SampleList());

    TTreeStructEdidor dialog(list, SampleFields(), {});
    dialog.StructList()->setCurrentRow(0);
    dialog.Model().RemoveLevel(0);
    dialog.StructList()->item(1)->setCheckState(Qt::Checked);
    dialog.StructList()->setCurrentRow(2); // selecting another keeps the first's edits
    // The page count stays 3: only the first page's chain and the second page's visibility
    // changed.
    dialog.ApplyTo(list);
    EXPECT_EQ(LevelsOf(list.Items(0)), QStringList({"plFilial", "cOtd"}));
    EXPECT_TRUE(list.Items(1).Visible());
    EXPECT_EQ(list.Count(), 3);
}

// The navigator's "Изменить набор страниц дерева" opens the dialog over the project's
// pages; OK rebuilds the page tabs and modifies the project, "Отмена" changes nothing.
TEST(TreeStructEdit, TheNavigatorsCommandRebuildsItsPagesOnlyOnOk)
{
    // Each case gives the tabs expected after the dialog closes and how many StructuresChanged
    // signals it should cause.
    struct Case
    {
        const char *name;
        bool accept;
        QStringList tabs;
        int modified;
    } cases[] = {
        {"Ok", true, {"Города", "Пустая", "Новая структура"}, 1},
        {"Отмена", false, {"Города", "Пустая"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh server fixture, project and frame, so the second case does not
        // see the page the first one added.
        ManagerFixture server;
        TProject project;
        project.TreeStructs() = SampleList();
        TDBNavigatorFrame frame(server.M(), project);
        frame.RebuildListTree();
        int modified = 0;
        // Connected after the first rebuild, so only changes made through the dialog are counted.
        QObject::connect(&frame, &TDBNavigatorFrame::StructuresChanged, [&] { ++modified; });
        bool seen = false;
        // trigger() below opens the dialog modally and blocks; this zero-delay timer fires inside
        // the dialog's event loop, adds a page through the add button, then closes the dialog with
        // OK or cancel.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TTreeStructEdidor *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            for (QToolButton *button : dialog->findChildren<QToolButton *>())
                if (button->toolTip() == QStringLiteral("Добавить"))
                    button->click();
            c.accept ? dialog->accept() : dialog->reject();
        });
        frame.Action(QStringLiteral("dbTreeStructEdit"))->trigger();
        // Fails when the timer found no modal dialog, that is, when the command opened none.
        ASSERT_TRUE(seen);
        QStringList tabs;
        for (int i = 0; i < frame.Pages()->count(); ++i)
            tabs << frame.Pages()->tabText(i);
        EXPECT_EQ(tabs, c.tabs); // the hidden page gets no tab
        // The project also keeps the hidden page, so it has one more page than there are tabs.
        EXPECT_EQ(project.TreeStructs().Count(), c.tabs.size() + 1);
        EXPECT_EQ(modified, c.modified);
    }
}
