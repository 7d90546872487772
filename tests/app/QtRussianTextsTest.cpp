/*
 * Checks that installing Qt's Russian translation puts Russian text on the standard Yes/No/Cancel
 * buttons and on the title of Qt's own save dialog, and skips the test when the translation cannot
 * be loaded.
 */
#include "app/TQtRussianTexts.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

// The questions of the window ("Текущий проект был изменен, сохранить?") are answered
// with Russian buttons, and the file dialogs speak Russian too.
TEST(QtRussianTexts, MessageBoxButtonsAndFileDialogsAreInRussian)
{
    // Holding the translator in texts keeps it installed for the whole test. A null result means
    // the translation file could not be loaded, so the test is skipped, not failed.
    const std::unique_ptr<QTranslator> texts = InstallQtRussianTexts();
    if (!texts)
        GTEST_SKIP() << "Qt's Russian translation is not installed in "
                     << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
                     << " (Debian package qt6-translations-l10n)";
    QMessageBox box(QMessageBox::Question, QStringLiteral("Сохранение проекта"),
                    QStringLiteral("Текущий проект был изменен, сохранить?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Mnemonic ampersands are stripped so the check does not depend on which letter the
    // translation marks as the shortcut.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Да"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Нет"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Отмена"));

    QFileDialog save;
    // Forcing Qt's own widget dialog keeps the title under Qt's translation rather than the
    // platform's file dialog.
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(save.windowTitle(), QStringLiteral("Сохранить как"));
}
