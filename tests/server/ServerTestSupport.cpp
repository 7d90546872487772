/*
 * Helpers shared by the server tests. WaitUntil pumps the main thread's events until a condition
 * holds or time runs out. TestLimits gives short timeouts. ManagerFixture builds an enabled
 * manager with those limits and fast retry and poll intervals. Its destructor tears the manager
 * down and then waits for the transfer-map workers to finish.
 */
#include "ServerTestSupport.h"

#include "server/TNLServerTransferMapThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

bool WaitUntil(const std::function<bool()> &Condition, int Ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!Condition()) {
        if (clock.elapsed() > Ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents does not run deleteLater requests when it is called outside a running
        // event loop, so they are flushed here. Otherwise objects that workers hand back for
        // deletion would stay alive through the whole wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return true;
}

TServerLimits TestLimits()
{
    TServerLimits l;
    l.StallTimeoutMs = 1000;
    l.TotalTimeoutMs = 3000;
    return l;
}

ManagerFixture::ManagerFixture() : Manager(std::make_unique<TNLServerCoonnectionManager>())
{
    Manager->SetLimits(TestLimits());
    Manager->SetLoginRetryMs(200);
    Manager->SetPollIntervalMs(300);
    Manager->SetEnablied(true);
}

ManagerFixture::~ManagerFixture()
{
    // The manager is destroyed first, so its workers are told to stop. The count of running
    // workers is then polled for up to 15 s, and a timeout is ignored.
    Manager.reset();
    WaitUntil([] { return TNLServerTransferMapThread::Running() == 0; }, 15000);
}
