/*
 * Checks TTextEditTools through real Qt widgets. A rich box is saved as RTF and as plain text,
 * then read back into both rich and plain boxes, and the caller's context-menu items must insert
 * their text at the cursor. The popup is found by emitting the box's context-menu signal and
 * looking for a visible top-level QMenu, so each box is shown before its menu is opened.
 */
#include "widgets/TTextEditTools.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

TEST(ObjectTextFiles, SaveAndOpenKeepTheText)
{
    QTemporaryDir dir;
    QTextEdit rich;
    rich.setHtml(QStringLiteral("<b>Жирный</b> и простой"));
    QPlainTextEdit plain;
    // The file extension picks the format. Each pass reuses the same plain box, and the test
    // expects each load to replace its text rather than append to it.
    for (const char *name : {"a.rtf", "a.txt"}) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(TTextEditTools::SaveFile(file, rich));
        QTextEdit back;
        ASSERT_TRUE(TTextEditTools::LoadFile(file, back));
        EXPECT_EQ(back.toPlainText(), QStringLiteral("Жирный и простой"));
        ASSERT_TRUE(TTextEditTools::LoadFile(file, plain));
        EXPECT_EQ(plain.toPlainText(), QStringLiteral("Жирный и простой")) << "RTF opened as its plain text";
    }
    // A missing file and a save into a folder that does not exist must both report failure by
    // returning false.
    EXPECT_FALSE(TTextEditTools::LoadFile(dir.filePath(QStringLiteral("missing.rtf")), plain));
    EXPECT_FALSE(TTextEditTools::SaveFile(dir.filePath(QStringLiteral("no/such/folder.txt")), plain));
}

namespace {

QMenu *OpenPopup(QWidget &Box)
{
    // Returns the first visible menu among the top-level widgets, or nullptr when the signal
    // showed none.
    emit Box.customContextMenuRequested(QPoint(2, 2));
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->isVisible())
            return menu;
    return nullptr;
}

} // namespace

// The box keeps its own editing commands; the items the caller adds type their text
// where the cursor stands, in a plain and in a rich box alike.
TEST(ObjectTextFiles, PlaceholderItemsTypeIntoTheBox)
{
    const auto addItems = [](QMenu &menu, QWidget *, std::function<void(const QString &)> insert) {
        menu.addAction(QStringLiteral("Адрес"), [insert] { insert(QStringLiteral("$(IP)")); });
    };
    QPlainTextEdit plain(QStringLiteral("ping "));
    QTextEdit rich;
    rich.setPlainText(QStringLiteral("ping "));
    TTextEditTools::AttachPlaceholders(plain, addItems);
    TTextEditTools::AttachPlaceholders(rich, addItems);
    // Both cursors go to the end so the inserted placeholder lands after "ping ".
    plain.moveCursor(QTextCursor::End);
    rich.moveCursor(QTextCursor::End);
    for (QWidget *box : {static_cast<QWidget *>(&plain), static_cast<QWidget *>(&rich)}) {
        box->show();
        QMenu *menu = OpenPopup(*box);
        ASSERT_NE(menu, nullptr);
        const QList<QAction *> actions = menu->actions();
        EXPECT_GT(actions.size(), 2) << "the standard editing commands stay";
        // The caller's items are expected after the standard editing commands.
        ASSERT_EQ(actions.last()->text(), QStringLiteral("Адрес"));
        actions.last()->trigger();
        // Closing this popup keeps the next box's lookup from finding it still visible instead of
        // the new one.
        menu->close();
    }
    EXPECT_EQ(plain.toPlainText(), QStringLiteral("ping $(IP)"));
    EXPECT_EQ(rich.toPlainText(), QStringLiteral("ping $(IP)"));
}
