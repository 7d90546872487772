/*
 * Checks the binary menu record. It holds a mark, a title, an empty string and an item count, then
 * the command list if the menu is a root, then a kind number per item with that kind's data. The
 * tests build records by hand with the helpers here, read them with ReadFromStream and compare
 * rewritten bytes. Damage must throw, while a wrong mark consumes only the mark. TMenuHost must
 * pass command changes up and remove deleted commands from every menu and toolbar.
 */
#include "TestSupport.h"

#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"
#include "project/TMenuHost.h"
#include "project/TMenuList.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

using testsupport::Written;

QByteArray Str(const QString &text) { return Written([&](QIODevice &s) { StreamIO::WriteStreamString(s, text); }); }
QByteArray Int32(qint32 v) { return Written([&](QIODevice &s) { StreamIO::WriteInt32(s, v); }); }
// A menu header with the given title and item count; the second string is always empty here.
QByteArray Menu(const QString &title, qint32 count) { return "MenuListFrame" + Str(title) + Str(QString()) + Int32(count); }
QByteArray NoCommands() { return QByteArray("Exec List Frame") + Int32(0); }

qint64 Read(QByteArray bytes, TMenuList &menu)
{
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    return menu.ReadFromStream(b);
}

QByteArray Bytes(TMenuList &menu) { return Written([&](QIODevice &s) { menu.WriteToStream(s); }); }

} // namespace

TEST(MenuRecord, DanglingCommandIsWrittenAsMinusOneAndDroppedOnRead)
{
    TMenuList root;
    TFileExec *ping = root.ExecList().Add();
    ping->SetCommand(QStringLiteral("ping"));
    TFileExec *gone = root.ExecList().Add();
    gone->SetCommand(QStringLiteral("gone"));
    root.AddCommand(ping);
    root.AddSeparator();
    root.AddSubmenu(QStringLiteral("Подменю"))->AddAction(4);
    root.AddCommand(gone);
    // The command leaves the list without its menu item being told (no menu host).
    root.ExecList().Delete(1);

    // Kinds in the expected bytes: 1 is a command with its list index, 0 a separator, 2 a submenu
    // followed by its nested record (no command list), and 3 an action with its number. The
    // deleted command's item is written with index -1.
    const QByteArray bytes = Bytes(root);
    TExecList expectedList;
    expectedList.Add()->SetCommand(QStringLiteral("ping"));
    const QByteArray commands = Written([&](QIODevice &s) { expectedList.WriteToStream(s); });
    EXPECT_EQ(testsupport::ToHex(bytes),
              testsupport::ToHex(Menu(QString(), 4) + commands + Int32(1) + Int32(0) + Int32(0) + Int32(2) +
                                 Menu(QStringLiteral("Подменю"), 1) + Int32(3) + Int32(4) + Int32(1) + Int32(-1)));

    TMenuList back;
    EXPECT_EQ(Read(bytes, back), bytes.size());
    // The -1 item is dropped on read, leaving three items, and the command item points into the
    // list read from the same record.
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Items(0).Exec, back.ExecList().Items(0));
    EXPECT_EQ(back.Items(1).Kind, TMenuList::ikSeparator);
    ASSERT_TRUE(back.Items(2).Submenu);
    EXPECT_EQ(back.Items(2).Submenu->Items(0).ActionIndex, 4);
    EXPECT_FALSE(back.Changed());
}

TEST(MenuRecord, DamageAndWrongMarks)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        // consumed is the count to return, -1 where the read must throw, and -2 where it must take
        // every byte.
        qint64 consumed; // -1: damage, -2: all of it
    };
    // Wraps the innermost record depth times, each wrapper a one-item menu whose item is a
    // submenu.
    auto nested = [](int depth) {
        QByteArray b = Menu(QString(), 0);
        for (int i = 0; i < depth; ++i)
            b = Menu(QString(), 1) + Int32(2) + b;
        return b;
    };
    // kMaxDepth levels must read, and one more must throw.
    const QByteArray deepest = nested(TMenuList::kMaxDepth);
    const QByteArray tooDeep = nested(TMenuList::kMaxDepth + 1);
    const Case cases[] = {
        {"wrong mark takes the mark only", QByteArray("MenuListFrams") + Int32(5), 13},
        {"nested as deep as allowed", deepest, -2},
        {"nested one deeper", tooDeep, -1},
        {"negative count", Menu(QString(), -1), -1},
        {"count beyond the bytes", Menu(QString(), 1000), -1},
        {"unknown kind", Menu(QString(), 2) + Int32(9) + Int32(0), -1},
        {"negative kind", Menu(QString(), 1) + Int32(-1), -1},
        {"title longer than the bytes", QByteArray("MenuListFrame") + Int32(1000) + "ab", -1},
        {"truncated index", Menu(QString(), 1) + Int32(1) + "ab", -1},
        {"command index outside the list dropped", Menu(QString(), 2) + Int32(1) + Int32(7) + Int32(1) + Int32(-3), -2},
    };
    for (const Case &c : cases) {
        TMenuList sub(nullptr);
        TMenuList menu(&sub); // a non-root: no command list in the record
        // The title and one item set before the read must survive any read that throws or stops at
        // a wrong mark.
        menu.AddSeparator();
        menu.SetTitle(QStringLiteral("было"));
        if (c.consumed == -1) {
            EXPECT_THROW(Read(c.bytes, menu), EKorvaneError) << c.what;
        } else if (c.consumed == -2) {
            EXPECT_EQ(Read(c.bytes, menu), c.bytes.size()) << c.what;
            // Reads that take every byte replace the contents. The deepest record leaves its one
            // submenu, and a menu without a command list drops both out-of-range command items.
            // The title check is skipped because such a read replaces the title.
            EXPECT_EQ(menu.Count(), c.bytes == deepest ? 1 : 0) << c.what;
            continue;
        } else {
            EXPECT_EQ(Read(c.bytes, menu), c.consumed) << c.what;
        }
        EXPECT_EQ(menu.Title(), QStringLiteral("было")) << c.what;
        EXPECT_EQ(menu.Count(), 1) << c.what;
    }
}

TEST(MenuRecord, RootReadsItsCommandListFirst)
{
    TMenuList root;
    // The root record puts its command list right after the header, before the items.
    const QByteArray bytes = Menu(QStringLiteral("Корень"), 1) + NoCommands() + Int32(1) + Int32(0);
    EXPECT_EQ(Read(bytes, root), bytes.size());
    EXPECT_EQ(root.Count(), 0) << "index 0 of an empty command list is dropped";
    EXPECT_EQ(root.Title(), QStringLiteral("Корень"));
}

TEST(MenuHost, ChangesReachTheHostAndDeletedCommandsLeaveEveryMenu)
{
    TMenuHost host;
    int fired = 0;
    // Counts every change notice that reaches the host.
    host.SetOnChange([&] { ++fired; });
    TFileExec *exec = host.ExecList().Add();
    EXPECT_TRUE(host.Changed());
    TMenuList *menu = host.MenuList().AddSubmenu(QStringLiteral("Узел"));
    menu->AddCommand(exec);
    host.ToolBars().AddSubmenu(QStringLiteral("Панель"))->AddCommand(exec);
    // Saving through the host clears the changed state of the whole tree.
    const QByteArray saved = Written([&](QIODevice &s) { host.WriteToStream(s); });
    EXPECT_FALSE(host.Changed());

    fired = 0;
    // Editing a command in the list must mark the host changed and fire the callback at least
    // once.
    exec->SetTitle(QStringLiteral("новый"));
    EXPECT_TRUE(host.Changed());
    EXPECT_GE(fired, 1);

    // With a host, deleting a command also removes its items from the menu and from the toolbar
    // submenu.
    host.ExecList().Delete(0);
    EXPECT_EQ(menu->Count(), 0);
    EXPECT_EQ(host.ToolBars().Items(0).Submenu->Count(), 0);

    TMenuHost back;
    QByteArray copy = saved;
    QBuffer b(&copy);
    b.open(QIODevice::ReadOnly);
    EXPECT_EQ(back.ReadFromStream(b), saved.size());
    EXPECT_FALSE(back.Changed());
    // Toolbar items read back refer to the commands of the list read with them.
    EXPECT_EQ(back.ToolBars().Items(0).Submenu->Items(0).Exec, back.ExecList().Items(0));
    EXPECT_EQ(Written([&](QIODevice &s) { back.WriteToStream(s); }), saved);
}

TEST(MenuList, SubmenusAreFoundByTitleWithoutRegardToCase)
{
    TMenuList root;
    root.AddSeparator();
    root.AddSubmenu(QStringLiteral("Сервер"));
    root.AddSubmenu(QStringLiteral("СЕРВЕР"));
    // Matching ignores case and returns the first match, index 1 after the separator; an empty
    // title matches nothing.
    EXPECT_EQ(root.IndexOfSubmenu(QStringLiteral("сервер")), 1);
    EXPECT_EQ(root.IndexOfSubmenu(QString()), -1);
}
