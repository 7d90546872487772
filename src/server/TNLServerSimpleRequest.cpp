/*
 * Sends one generic request to a page on a worker thread. When a receiver was given, it passes the
 * reply lines to the callback through a main-thread hand-over.
 */
#include "server/TNLServerSimpleRequest.h"

#include "server/TNLServerActions.h"
#include "server/TNLServerCoonnectionManager.h"

TNLServerSimpleRequest::TNLServerSimpleRequest(TNLServerCoonnectionManager *Owner, const QString &TargetPage,
                                               QObject *CallBackHandle, const QList<TSampeFormField> &Fields,
                                               int CallBackMessage, TCallBack CallBack)
    : TNLServerTransferMapThread(Owner), FParam(Fields), FCallBackHandle(CallBackHandle),
      FWantsReply(CallBackHandle != nullptr), FCallBackMessage(CallBackMessage), FTargetPage(TargetPage),
      FCallBack(std::move(CallBack))
{
}

bool TNLServerSimpleRequest::Execute()
{
    if (!Authorize())
        return false;
    FResult = Actions().Generic(FTargetPage, FParam);
    // With no receiver given at construction nothing is handed over, and the run succeeds unless
    // it was stopped.
    if (Terminated() || !FWantsReply)
        return !Terminated();
    // The receiver is looked at on the main thread, where it lives and dies.
    return HandOver([this](TNLServerCoonnectionManager &) {
        // FCallBackHandle is a QPointer, so a receiver destroyed in the meantime reads as null
        // here and the callback is skipped.
        if (FCallBackHandle && FCallBack)
            FCallBack(FCallBackMessage, FResult);
        return true;
    });
}
