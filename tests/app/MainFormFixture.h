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
class MainFormTest : public ::testing::Test
{
protected:
    std::unique_ptr<TKorvaneMainForm> MakeForm();
    // Waits for queued calls and timers (at most the given time).
    static void Settle(int ms = 0);
    // Object names of a menu's items, separators and unnamed items left out.
    static QStringList MenuCommands(const QMenu *menu);
    QMenu *Menu(TKorvaneMainForm &form, const char *name) const;
    // Empties the shared picture store and marks it as saved.
    static void ResetSavedStore();

    QMessageBox::StandardButton Answer = QMessageBox::Ok;
    QStringList Asked;
    QList<QUrl> Opened;
    int Ended = 0;
};
