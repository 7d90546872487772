#pragma once
#include "server/TNLServerTransferMapThread.h"

class TWaitHandle;

// Opens a session: posts the login until the server lets us in, the manager gives
// up, or the thread is stopped. The password is not kept here: it is taken from the
// manager for each attempt and dropped after it.
class TloginThread : public TNLServerTransferMapThread
{
    Q_OBJECT
public:
    explicit TloginThread(TNLServerCoonnectionManager *Owner);
    ~TloginThread() override;

    // Signalled when the login ends or the thread is detached; workers wait on it.
    std::shared_ptr<TWaitHandle> Handle() const { return FHandle; }

    static QString MissingParamsText()
    {
        return QStringLiteral("Неверные или недостающие параметры для подключения к серверу");
    }

protected:
    bool Execute() override;

private:
    void LoginReport(const QString &Message, bool IsProtoError);
    TAuthDataRecEx AuthDataRecEx;
    std::shared_ptr<TWaitHandle> FHandle;
};
