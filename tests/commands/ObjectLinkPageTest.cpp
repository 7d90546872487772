/*
 * Checks the link page's capture button against stubbed hooks. The window picker answers each
 * click with the next entry of `picks`, where the empty string stands for a cancelled pick. The
 * message hook records every prompt. After three clicks, the class box and the serialized link
 * must both hold the two picked classes joined by a comma.
 */
#include "commands/TObjectLinkPage.h"
#include "project/TFileExec.h"
#include "widgets/TShellHooks.h"

#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

// The capture button tells the user what to do, then appends the picked class with
// the one separator the capture reads; a cancelled pick adds nothing.
TEST(ObjectLinkPage, PickedWindowClassesJoinTheList)
{
    QStringList picks = {QStringLiteral("XTerm"), QString(), QStringLiteral("Gedit")};
    TObjectLinkPage::TContext context;
    // The picker answers at once through `done`, so each click finishes before the next.
    context.PickWindowClass = [&](QWidget *, std::function<void(const QString &)> done) { done(picks.takeFirst()); };
    QStringList asked;
    TShellHooks hooks;
    hooks.Ask = [&asked](QWidget *, QMessageBox::Icon, const QString &caption, const QString &text,
                         QMessageBox::StandardButtons) {
        asked.append(caption + QLatin1Char('|') + text);
        // Ok lets the pick go ahead after the prompt; the prompt appears even for the cancelled
        // pick.
        return QMessageBox::Ok;
    };
    TObjectLinkPage page(hooks, context);
    TFileExec link;
    link.SetCommand(QStringLiteral("xterm"));
    link.SetTabRedirect(true);
    // The page works on the serialized link string, not on a TFileExec.
    page.SetLink(link.ShortFormatStr());
    ASSERT_TRUE(page.CaptureButton()->isEnabled());
    for (int i = 0; i < 3; ++i)
        page.CaptureButton()->click();
    EXPECT_EQ(page.ClassEdit()->text(), QStringLiteral("XTerm,Gedit"));
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked.first(), QStringLiteral("Обзор окон|Наведите указатель мыши на заголовок окна которое вы желаеете "
                                             "захватить и нажмите \"Ctrl\""));
    // Parses the page's link back into a command to check that the edited class list was stored.
    EXPECT_EQ(TFileExec(nullptr, page.Link()).CapWNDClass(), QStringLiteral("XTerm,Gedit"));
}
