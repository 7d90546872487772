#pragma once
#include "QtPrinters.h"
#include "app/TKorvaneMainForm.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QStringList>
#include <QUrl>

#include <memory>

class QMenu;

// A main window whose questions are answered by the test and whose close does not end
// the test process. Messages asked are kept as "caption|text".
//
// Every window test starts from what a freshly started program sees, whichever tests
// ran before it in the same process: no map left waiting for its deferred delete, an
// empty saved picture store and no stored settings. The constructor and destructor do
// it, so fixtures that override SetUp / TearDown cannot skip it.
class MainFormTest : public ::testing::Test
{
protected:
    MainFormTest();
    ~MainFormTest() override;

    std::unique_ptr<TKorvaneMainForm> MakeForm();
    // Waits for queued calls and timers (at most the given time).
    static void Settle(int ms = 0);
    // Object names of a menu's items, separators and unnamed items left out.
    static QStringList MenuCommands(const QMenu *menu);
    QMenu *Menu(TKorvaneMainForm &form, const char *name) const;
    // Empties the shared picture store and marks it as saved.
    static void ResetSavedStore();
    // Frees what commands handed to deleteLater: a running event loop would have done it
    // as soon as the command returned, but a test calls commands outside any loop.
    static void FreeDeferred();
    // Forgets every stored setting (recent files, find history, toolbars, window places).
    static void ResetSettings();

    QMessageBox::StandardButton Answer = QMessageBox::Ok;
    QStringList Asked;
    QList<QUrl> Opened;
    int Ended = 0;
};
