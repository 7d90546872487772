/*
 * Tests the desktop helpers: ShowFileInExplorer refuses a missing or empty path, and
 * BrowseForFolder reopens on the folder chosen last. BrowseForFolder blocks in a modal
 * QFileDialog. So AnswerPicker is queued on a timer, finds the visible dialog from inside that
 * modal loop, and then accepts or cancels it.
 */
#include "widgets/DesktopShell.h"
#include "widgets/FolderPicker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the next folder picker: notes the folder it opened on and accepts
// `choose` (or cancels when it is empty).
void AnswerPicker(QString *openedOn, const QString &choose)
{
    // A zero timer fires on the next pass of whatever event loop runs, which here is the picker's
    // modal loop.
    QTimer::singleShot(0, [=] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            *openedOn = dialog->directory().absolutePath();
            if (choose.isEmpty()) {
                dialog->reject();
            } else {
                dialog->setDirectory(choose);
                static_cast<QDialog *>(dialog)->accept();
            }
            return;
        }
        // No visible picker yet, so it tries again on the next pass.
        AnswerPicker(openedOn, choose); // not shown yet
    });
}

} // namespace

TEST(DesktopShell, MissingFileIsNotShown)
{
    QTemporaryDir dir;
    EXPECT_FALSE(ShowFileInExplorer(dir.filePath(QStringLiteral("missing.net"))));
    EXPECT_FALSE(ShowFileInExplorer(QString()));
}

TEST(FolderPicker, RemembersTheLastChosenFolder)
{
    QTemporaryDir first;
    QTemporaryDir second;
    QString openedOn;
    AnswerPicker(&openedOn, second.path());
    // The starting folder given to the call is where the picker opens; the folder accepted in it
    // is the result.
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Папка"), 0, first.path(), nullptr), second.path());
    EXPECT_EQ(openedOn, first.path());

    AnswerPicker(&openedOn, QString());
    // With no starting folder the picker opens on the last accepted one, and cancelling gives an
    // empty result.
    EXPECT_EQ(BrowseForFolder(QStringLiteral("Папка"), 0, QString(), nullptr), QString());
    EXPECT_EQ(openedOn, second.path()) << "opened on the folder chosen last";
}
