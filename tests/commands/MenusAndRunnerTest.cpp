/*
 * Tests for user menus, the menu editor's drag and drop, the command runner and the command field
 * menu. The runner and menu builder talk to the rest of the program only through hook structs.
 * Each test fills those hooks with lambdas that record calls into local lists or counters, then
 * checks them. Menu data is built in each test from a TMenuList root whose ExecList owns the
 * TFileExec commands; submenus only point at those commands. The `Runner` helper creates a runner
 * whose warnings and questions land in a `Recorded`.
 */
#include "commands/TCommandFieldMenu.h"
#include "commands/TCommandRunner.h"
#include "commands/TMenuEditor.h"
#include "commands/TMenuItemsTree.h"
#include "commands/TUserMenuBuilder.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"
#include "project/TMenuList.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTreeWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Collects what the runner's Warn and Ask hooks receive, so tests compare strings instead of
// showing dialogs.
struct Recorded
{
    // Each warning is stored as "title|text", so one string comparison checks both parts.
    QStringList warnings;
    // Only the question text is kept; the title is dropped.
    QStringList asked;
    int ran = 0;
};

// The hooks hold a reference to `r`, so `r` must outlive the returned runner. Ask always returns
// `answer`, which defaults to aNo, so every confirmation is declined unless a test says otherwise.
TCommandRunner Runner(Recorded &r, QAction *action, TCommandRunner::TAnswer answer = TCommandRunner::aNo)
{
    TCommandRunner::Hooks hooks;
    hooks.ActionByName = [action](const QString &name) {
        // With a null action every name resolves to nullptr. Names are compared without regard to
        // letter case, so ":findnext" finds an action named "FindNext".
        return action && action->objectName().compare(name, Qt::CaseInsensitive) == 0 ? action : nullptr;
    };
    hooks.Warn = [&r](const QString &title, const QString &text) { r.warnings << title + u'|' + text; };
    hooks.Ask = [&r, answer](const QString &, const QString &text) {
        r.asked << text;
        return answer;
    };
    return TCommandRunner(hooks);
}

} // namespace

TEST(UserMenus, FillMenuTakesTheFirstMenuOfThatNameAndSkipsEmptyCommands)
{
    TMenuList root;
    TFileExec *ping = root.ExecList().Add();
    ping->SetTitle(QStringLiteral("Пинг"));
    ping->SetCommand(QStringLiteral("ping"));
    ping->SetDescription(QStringLiteral("до узла"));
    ping->SetHotKey(QStringLiteral("Ctrl+Alt+P"));
    TFileExec *empty = root.ExecList().Add();
    empty->SetTitle(QStringLiteral("Пустая"));
    // This is the first submenu with this name. The later "СЕРВЕР" differs only in letter case,
    // and the lower-case search below must pick this one.
    TMenuList *first = root.AddSubmenu(QStringLiteral("Сервер"));
    first->AddCommand(empty);
    first->AddCommand(ping);
    first->AddSeparator();
    first->AddSubmenu(QStringLiteral("Ещё"))->AddAction(1);
    first->AddAction(7); // no such action: left out
    root.AddSubmenu(QStringLiteral("СЕРВЕР"))->AddCommand(ping);
    // An unnamed submenu, reached by searching with an empty name.
    root.AddSubmenu(QString())->AddCommand(ping);

    QAction find(QStringLiteral("Поиск"));
    QList<const TFileExec *> ran;
    // The hooks map an action index to a QAction (only index 1 exists here), leave the second hook
    // empty, and record which command was run.
    TUserMenuBuilder builder({[&](int i) { return i == 1 ? &find : nullptr; }, {},
                              [&](const TFileExec *e) { ran << e; }});
    QMenu menu;
    ASSERT_TRUE(builder.FillMenu(menu, root, QStringLiteral("сервер")));
    const QList<QAction *> items = menu.actions();
    // Three items remain: the command without a command line and the missing action 7 are dropped,
    // leaving ping, the separator and the "Ещё" submenu.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Пинг"));
    // The tooltip is the title, a newline, then the description.
    EXPECT_EQ(items[0]->toolTip(), QStringLiteral("Пинг\nдо узла"));
    EXPECT_EQ(items[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+P")));
    EXPECT_TRUE(items[1]->isSeparator());
    ASSERT_TRUE(items[2]->menu());
    EXPECT_EQ(items[2]->menu()->actions(), QList<QAction *>{&find});
    // Triggering the item hands the same TFileExec pointer to the run hook.
    items[0]->trigger();
    EXPECT_EQ(ran, QList<const TFileExec *>{ping});

    QMenu none;
    EXPECT_FALSE(builder.FillMenu(none, root, QStringLiteral("нет такого")));
    EXPECT_TRUE(none.isEmpty());
    QMenu unnamed;
    // An empty name matches the unnamed submenu, which holds only ping.
    EXPECT_TRUE(builder.FillMenu(unnamed, root, QString()));
    EXPECT_EQ(unnamed.actions().size(), 1);

    // Refilled for every right click: what the earlier fills made does not pile up.
    const auto children = [&menu] { return menu.findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly).size(); };
    // Child count after the first fill, used as the baseline the refills must not exceed.
    const qsizetype once = children();
    for (int i = 0; i < 3; ++i) {
        menu.clear();
        builder.FillMenu(menu, root, QStringLiteral("Сервер"));
    }
    EXPECT_EQ(children(), once);
    // Only one submenu object survives, so each refill discards the "Ещё" menu made by the fill
    // before it.
    EXPECT_EQ(menu.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    // Built again from scratch: nothing of the first build is left behind.
    builder.Build(menu, *root.Items(1).Submenu);
    EXPECT_EQ(menu.actions().size(), 1);
    EXPECT_TRUE(menu.findChildren<QMenu *>().isEmpty());
}

TEST(UserMenus, NewMenuTitlesCount)
{
    TMenuList root;
    QStringList titles;
    for (int i = 0; i < 3; ++i)
        titles << root.AddSubmenu(TMenuEditor::NewMenuTitle(root))->Title();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Новое меню"), QStringLiteral("Новое меню 1"), QStringLiteral("Новое меню 2")}));
}

// Commands and built-in actions dragged from their lists into the tree, and the tree's
// own items: onto a submenu they become its first item, onto an item they go after it,
// onto empty space to the end; the menu written back holds them in that order.
TEST(MenuEditor, DraggingFromTheListsPlacesItemsAsDropped)
{
    TMenuList root;
    TFileExec *ping = root.ExecList().Add();
    ping->SetTitle(QStringLiteral("Пинг"));
    ping->SetCommand(QStringLiteral("ping"));
    TFileExec *web = root.ExecList().Add();
    web->SetTitle(QStringLiteral("Веб"));
    web->SetCommand(QStringLiteral("http://$(IP)/"));
    TMenuList *menu = root.AddSubmenu(QStringLiteral("Меню"));
    menu->AddCommand(ping);
    menu->AddSubmenu(QStringLiteral("Ещё"));
    // Resets the change flag so the final Changed() check reflects only what WriteBack does.
    root.MarkUnchanged();
    QAction find(QStringLiteral("Поиск")), print(QStringLiteral("Печать"));
    const TUserMenuBuilder builder({});
    // Built-in actions are referred to by their index in this list: find is 0 and print is 1.
    TMenuEditor editor(root, root.ExecList(), {&find, &print}, builder);
    editor.show();
    // Lets the editor lay out its tree; visualItemRect below depends on real item geometry.
    QCoreApplication::processEvents();
    TMenuItemsTree *tree = editor.Items();
    ASSERT_EQ(tree->topLevelItemCount(), 2);

    const auto drop = [&](QListWidget *from, int row, QPoint at) {
        // Takes the mime data the list model would give a drag of that row.
        const std::unique_ptr<QMimeData> data(from->model()->mimeData({from->model()->index(row, 0)}));
        ASSERT_TRUE(data);
        // The last argument is false for data from the lists. The moves of the tree's own items
        // further down pass true and act on the current item.
        EXPECT_TRUE(tree->DropAt(data.get(), at, false));
    };
    const auto centre = [&](QTreeWidgetItem *item) { return tree->visualItemRect(item).center(); };
    // Row 1 is web, dropped below the last item, so it is appended: [ping, Ещё, web].
    drop(editor.UserCommands(), 1, QPoint(5, tree->viewport()->height() - 2)); // empty space
    // Built-in row 1 is print, dropped on the submenu, so it becomes the submenu's first item: Ещё
    // = [print].
    drop(editor.BuiltIn(), 1, centre(tree->topLevelItem(1)));                    // the submenu
    // Row 0 is ping, dropped on the first item, so it goes right after it: [ping, ping, Ещё, web].
    drop(editor.UserCommands(), 0, centre(tree->topLevelItem(0)));               // an item
    // Foreign data is no entry of the lists.
    QMimeData text;
    text.setText(QStringLiteral("1 0"));
    // Plain text carries no list entry, even though the drop target is valid.
    EXPECT_FALSE(tree->DropAt(&text, centre(tree->topLevelItem(0)), false));
    // The tree's own items move the same way; a submenu never into itself.
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    QTreeWidgetItem *submenu = tree->topLevelItem(2);
    tree->setCurrentItem(tree->topLevelItem(3));
    // Moves web (current, index 3) onto the submenu, so it becomes the submenu's first item: Ещё =
    // [web, print].
    EXPECT_TRUE(tree->DropAt(&text, centre(submenu), true));
    tree->setCurrentItem(submenu);
    // Dropping the current submenu onto its own child is refused.
    EXPECT_FALSE(tree->DropAt(&text, centre(submenu->child(0)), true));

    // Writes the tree into `menu`. The checks below trace the drops above: ping, ping, then Ещё
    // holding web and print (action index 1).
    editor.WriteBack();
    ASSERT_EQ(menu->Count(), 3);
    EXPECT_EQ(menu->Items(0).Exec, ping);
    EXPECT_EQ(menu->Items(1).Exec, ping);
    ASSERT_EQ(menu->Items(2).Kind, TMenuList::ikSubmenu);
    ASSERT_EQ(menu->Items(2).Submenu->Count(), 2);
    EXPECT_EQ(menu->Items(2).Submenu->Items(0).Exec, web);
    EXPECT_EQ(menu->Items(2).Submenu->Items(1).ActionIndex, 1);
    EXPECT_TRUE(root.Changed());
}

TEST(CommandRunner, BuiltInActionsByNameMissingAndDisabled)
{
    QAction find(QStringLiteral("&Поиск"));
    find.setObjectName(QStringLiteral("FindNext"));
    int triggered = 0;
    QObject::connect(&find, &QAction::triggered, [&] { ++triggered; });
    struct Case
    {
        const char *what;
        QString command;
        bool enabled;
        int triggered;
        QString warning;
    };
    // A leading colon names a built-in action. Exec returns 0 in every case here, since no process
    // starts. In the disabled case the warning quotes the action text without its "&".
    const Case cases[] = {
        {"found and enabled, any letter case", QStringLiteral(":findnext"), true, 1, QString()},
        {"disabled", QStringLiteral(":FindNext"), false, 0,
         QStringLiteral("Ошибка запуска|Невозможно выполнить команду: \"Поиск\" в данный момент.")},
        {"missing", QStringLiteral(":NoSuchThing"), true, 0, QStringLiteral("Ошибка запуска|Неизвестная команда: :NoSuchThing")},
    };
    for (const Case &c : cases) {
        Recorded r;
        triggered = 0;
        find.setEnabled(c.enabled);
        TFileExec exec;
        exec.SetCommand(c.command);
        // The test expects no process id for built-in actions, whether they fire or fail.
        EXPECT_EQ(Runner(r, &find).Exec(exec, false, nullptr), 0) << c.what;
        EXPECT_EQ(triggered, c.triggered) << c.what;
        EXPECT_EQ(r.warnings, c.warning.isEmpty() ? QStringList() : QStringList{c.warning}) << c.what;
    }
}

TEST(CommandRunner, RefusalsComeBeforeAnythingStarts)
{
    struct Case
    {
        const char *what;
        QString command;
        QString param;
        bool showUserQuery;
        bool imported;
        int asked;
        QString warning; // start of it
    };
    // Every case must stop before a process is made: Exec returns 0 and at most one question is
    // asked. With Runner(r, nullptr) Ask answers aNo, so both questions are declined.
    const Case cases[] = {
        {"host placeholder without a host", QStringLiteral("true"), QStringLiteral("$(IP)"), false, false, 0,
         QStringLiteral("Ошибка запуска приложения|Для выполнения этой команды необходимо выделить")},
        {"confirmation declined", QStringLiteral("true"), QString(), true, false, 1, QString()},
        {"someone else's command declined", QStringLiteral("true"), QString(), false, true, 1, QString()},
        {"missing program", QStringLiteral("C:\\Tools\\tool.exe"), QString(), false, false, 0,
         QStringLiteral("Ошибка запуска приложения|Программа \"C:\\Tools\\tool.exe\" не найдена")},
    };
    for (const Case &c : cases) {
        Recorded r;
        TFileExec exec;
        exec.SetCommand(c.command);
        exec.SetParam(c.param);
        exec.SetShowUserQuery(c.showUserQuery);
        exec.SetImported(c.imported);
        // The missing-program case gets a warning with no question, so the program's existence is
        // checked without asking.
        EXPECT_EQ(Runner(r, nullptr).Exec(exec, true, nullptr), 0) << c.what;
        EXPECT_EQ(r.asked.size(), c.asked) << c.what;
        if (c.warning.isEmpty())
            EXPECT_TRUE(r.warnings.isEmpty()) << c.what;
        else
            EXPECT_TRUE(r.warnings.value(0).startsWith(c.warning)) << c.what << r.warnings.value(0).toStdString();
    }
}

TEST(CommandRunner, SomeoneElsesCommandShowsWhatItRunsAndIsRememberedByHash)
{
    Recorded r;
    QStringList approved;
    TCommandRunner::Hooks hooks;
    hooks.Ask = [&](const QString &, const QString &text) {
        r.asked << text;
        return TCommandRunner::aYes;
    };
    // Approval is keyed on ShortFormatStr, the whole serialized command. Any edit to it makes the
    // command unknown again.
    hooks.IsApproved = [&](const TFileExec &e) { return approved.contains(e.ShortFormatStr()); };
    hooks.Approve = [&](const TFileExec &e) { approved << e.ShortFormatStr(); };
    TCommandRunner runner(hooks);
    TFileExec exec;
    exec.SetCommand(QStringLiteral("true"));
    exec.SetParam(QStringLiteral("--flag"));
    // With the fourth argument true the runner asks before running even though SetImported was
    // never called, and the question shows the parameters.
    runner.Exec(exec, false, nullptr, true);
    ASSERT_EQ(r.asked.size(), 1);
    EXPECT_TRUE(r.asked[0].contains(QStringLiteral("--flag")));
    runner.Exec(exec, false, nullptr, true);
    EXPECT_EQ(r.asked.size(), 1) << "approved once";
    // Changing only the parameters gives a new ShortFormatStr, which is not in `approved`.
    exec.SetParam(QStringLiteral("--other"));
    runner.Exec(exec, false, nullptr, true);
    EXPECT_EQ(r.asked.size(), 2) << "a changed command asks again";
}

TEST(CommandFieldMenu, InsertsHostTemplatesAndMapIdentifiersAtTheCaret)
{
    QLineEdit box(QStringLiteral("ping "));
    box.setCursorPosition(5);
    // Each pair is a shown title and the text to insert; only "{1111}" reaches the box.
    const auto maps = [] { return QList<QPair<QString, QString>>{{QStringLiteral("Этаж 1"), QStringLiteral("{1111}")}}; };
    std::unique_ptr<QMenu> menu(TCommandFieldMenu::Build(box, maps));
    auto *templates = menu->findChild<QMenu *>(QStringLiteral("HostTemplates"));
    ASSERT_TRUE(templates);
    QAction *ip = nullptr;
    for (QAction *a : templates->actions())
        if (a->text() == QStringLiteral("(net) IP адрес узла"))
            ip = a;
    ASSERT_TRUE(ip);
    // The caret sits at 5, the end of "ping ", so the template is inserted there.
    ip->trigger();
    EXPECT_EQ(box.text(), QStringLiteral("ping $(IP)"));
    auto *mapMenu = menu->findChild<QMenu *>(QStringLiteral("MapIdentifiers"));
    ASSERT_TRUE(mapMenu);
    ASSERT_EQ(mapMenu->actions().size(), 1);
    mapMenu->actions()[0]->trigger();
    // The map identifier lands after "$(IP)", so insertion leaves the caret after the inserted
    // text.
    EXPECT_EQ(box.text(), QStringLiteral("ping $(IP){1111}"));
}

// A command meant for a tab starts its program as a window (never into a console tab)
// and hands the process to the window capture; others are not handed over.
TEST(CommandRunner, TabCommandsReachTheWindowCapture)
{
    for (const bool inTab : {true, false}) {
        SCOPED_TRACE(inTab);
        QList<qint64> captured;
        int consoles = 0;
        TCommandRunner::Hooks hooks;
        hooks.CaptureWindows = [&](qint64 pid, const TFileExec &exec) {
            captured << pid;
            EXPECT_EQ(exec.CapWNDClass(), QStringLiteral("XTerm"));
        };
        // Returns no console, so the test only counts whether the runner asked for one.
        hooks.OpenConsole = [&](const QString &, const TFileExec &) -> TConsoleMemo * {
            ++consoles;
            return nullptr;
        };
        TCommandRunner runner(hooks);
        TFileExec exec;
        exec.SetCommand(QStringLiteral("true"));
        exec.SetTabRedirect(inTab);
        // Console redirection is on in both passes. With the tab flag set the test expects a
        // window capture and no console; without it, one console and no capture.
        exec.SetConsoleRedir(true);
        exec.SetCapWNDClass(QStringLiteral("XTerm"));
        // A positive value is the started process id, and the capture hook must get that same id.
        const qint64 pid = runner.Exec(exec, false, nullptr);
        if (inTab) {
            EXPECT_GT(pid, 0);
            EXPECT_EQ(captured, QList<qint64>{pid});
            EXPECT_EQ(consoles, 0);
        } else {
            EXPECT_TRUE(captured.isEmpty());
            EXPECT_EQ(consoles, 1);
        }
    }
}
