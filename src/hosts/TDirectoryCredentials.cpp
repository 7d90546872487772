/*
 * Keeps one process-wide login and a change handler behind a single mutex. Each lives in a
 * function-local static, so first use creates it.
 */
#include "TDirectoryCredentials.h"

#include <QMutex>

namespace {

QMutex &Lock()
{
    static QMutex lock;
    return lock;
}

TDirectoryCredentials::TLogin &Login()
{
    static TDirectoryCredentials::TLogin login;
    return login;
}

std::function<void()> &OnHeld()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

void TDirectoryCredentials::Hold(const QString &BindDn, const QByteArray &Password)
{
    std::function<void()> handler;
    {
        QMutexLocker lock(&Lock());
        Login().Password.fill('\0'); // the old one is not left behind in the freed block
        Login() = TLogin{BindDn, Password};
        handler = OnHeld();
    }
    // The handler runs after the lock is released. A handler that calls Held or SetOnHeld would
    // otherwise block on the same mutex.
    if (handler)
        handler();
}

TDirectoryCredentials::TLogin TDirectoryCredentials::Held()
{
    QMutexLocker lock(&Lock());
    return Login();
}

void TDirectoryCredentials::SetOnHeld(std::function<void()> Handler)
{
    QMutexLocker lock(&Lock());
    OnHeld() = std::move(Handler);
}
