#pragma once
#include "server/TNLServerTransferMapThread.h"

#include <QList>
#include <QPointer>

// One request whose reply lines go to a receiver on the main thread; nothing is sent
// back when the receiver is gone, the request was stopped or there is no session.
class TNLServerSimpleRequest : public TNLServerTransferMapThread
{
    Q_OBJECT
public:
    using TCallBack = std::function<void(int CallBackMessage, const QStringList &Reply)>;

    TNLServerSimpleRequest(TNLServerCoonnectionManager *Owner, const QString &TargetPage, QObject *CallBackHandle,
                           const QList<TSampeFormField> &Fields, int CallBackMessage, TCallBack CallBack);

protected:
    bool Execute() override;
    bool ReportsProgress() const override { return false; }

private:
    QStringList FResult;
    QList<TSampeFormField> FParam;
    QPointer<QObject> FCallBackHandle;
    bool FWantsReply;
    int FCallBackMessage;
    QString FTargetPage;
    TCallBack FCallBack;
};
