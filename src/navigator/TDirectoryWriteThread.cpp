/*
 * Runs TDirectoryWriteReport::Write on this thread, sending its progress out as the Progress
 * signal and checking an atomic flag for cancelling.
 */
#include "navigator/TDirectoryWriteThread.h"

#include "platform/LdapDirectory.h"

TDirectoryWriteThread::TDirectoryWriteThread(TDirectoryWritePlan Plan, TDirectoryWriteReport::TLoginSource Login,
                                             QObject *Parent)
    : QThread(Parent), FPlan(std::move(Plan)), FLogin(std::move(Login))
{
}

TDirectoryWriteThread::~TDirectoryWriteThread()
{
    // Cancel comes before wait, so a running write stops at its next cancel check instead of
    // holding up destruction.
    Cancel();
    wait();
}

void TDirectoryWriteThread::run()
{
    FReport = TDirectoryWriteReport::Write(
        FPlan, FLogin, [this](int Done, int Total) { emit Progress(Done, Total); },
        [this] { return FCancelled.load(); });
}
