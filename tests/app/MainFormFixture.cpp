/*
 * Gives every main-window test a fresh start and a checked finish. Before each test, objects
 * waiting on deleteLater are freed, the shared picture store is emptied and written out, and
 * stored settings are removed. After the test, the same flush runs and the test fails if any icon
 * or picture user is still registered. MakeForm replaces the window's shell hooks with lambdas
 * that record into Asked, Opened and Ended and answer with Answer, so a window never blocks on a
 * dialog or ends the process.
 */
#include "MainFormFixture.h"

#include "core/TSConf.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGPictureUser.h"
#include "platform/Registry.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>

namespace {

std::size_t PictureUsers()
{
    // Both kinds of picture users are summed, so a leak of either kind fails the destructor's
    // check.
    return TGPictureUser::Users(TGPictureUser::puIcon).size() + TGPictureUser::Users(TGPictureUser::puPicture).size();
}

} // namespace

MainFormTest::MainFormTest()
{
    // A window that an earlier test handed to deleteLater would otherwise still hold picture users
    // and settings when this test starts.
    FreeDeferred();
    ResetSavedStore();
    ResetSettings();
}

MainFormTest::~MainFormTest()
{
    // The fixture's window is gone by now; so must be every map and template it held.
    FreeDeferred();
    // This runs after FreeDeferred, so maps and templates released with deleteLater are destroyed
    // before the count is taken.
    EXPECT_EQ(PictureUsers(), 0u) << "icons or pictures outlived their window";
    ResetSavedStore();
}

std::unique_ptr<TKorvaneMainForm> MainFormTest::MakeForm()
{
    auto form = std::make_unique<TKorvaneMainForm>();
    TShellHooks &hooks = form->Hooks();
    hooks.Ask = [this](QWidget *, QMessageBox::Icon, const QString &caption, const QString &text,
                       QMessageBox::StandardButtons) {
        Asked.append(caption + QLatin1Char('|') + text);
        // Answer is read on each call, so a test may change it after MakeForm.
        return Answer;
    };
    hooks.OpenUrl = [this](const QUrl &url) { Opened.append(url); };
    hooks.EndProcess = [this] { ++Ended; };
    // File dialogs are cancelled unless a test answers them.
    hooks.ChooseFiles = [](QWidget *, TShellHooks::TFileDialog, const QString &, const QString &, int &) {
        return QStringList();
    };
    return form;
}

void MainFormTest::Settle(int ms)
{
    // The first pass runs calls already queued. The second handles anything that timers posted
    // during the wait.
    QCoreApplication::processEvents();
    if (ms > 0)
        QTest::qWait(ms);
    QCoreApplication::processEvents();
}

QStringList MainFormTest::MenuCommands(const QMenu *menu)
{
    QStringList names;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator() && !action->objectName().isEmpty())
            names.append(action->objectName());
    return names;
}

QMenu *MainFormTest::Menu(TKorvaneMainForm &form, const char *name) const
{
    return form.findChild<QMenu *>(QString::fromLatin1(name));
}

void MainFormTest::ResetSavedStore()
{
    TGPictureList &store = TGPictureList::Global();
    store.Clear();
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    // The written bytes are thrown away; only the effect of the write on the store matters.
    store.WriteToStream(written);
}

void MainFormTest::FreeDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MainFormTest::ResetSettings()
{
    Registry::Instance().DeleteKey(kProductKey);
    TSConf::Instance().Clear();
}
