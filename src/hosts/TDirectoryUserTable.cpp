/*
 * Holds the current user map behind a shared pointer. Readers copy the pointer under the lock and
 * then search their copy without it. A reader that is running during an install keeps the old map
 * until it lets go.
 */
#include "TDirectoryUserTable.h"

#include <QMutexLocker>

std::shared_ptr<const TDirectoryUserTable::TUsers> TDirectoryUserTable::Users() const
{
    QMutexLocker lock(&FLock);
    if (FUsers)
        return FUsers;
    // One empty map is shared by every table, so Users never returns null.
    static const auto empty = std::make_shared<const TUsers>();
    return empty;
}

void TDirectoryUserTable::Install(std::shared_ptr<const TUsers> Users)
{
    QMutexLocker lock(&FLock);
    FUsers.swap(Users);
    // After the swap the parameter holds the old map. It is released when the parameter goes out
    // of scope, unless a reader still holds it.
    lock.unlock(); // the old table is freed outside the lock
}

void TDirectoryUserTable::Clear() { Install(nullptr); }

bool TDirectoryUserTable::HasUser(const QString &Login) const
{
    const auto users = Users();
    return users->find(Login) != users->end();
}

bool TDirectoryUserTable::FindValue(const QString &Login, const QString &Key, QString &Value) const
{
    const auto users = Users();
    const auto it = users->find(Login);
    if (it == users->end())
        return false;
    const int slot = TDirectoryUser::KeyIndex(Key);
    // A known user with an unknown key still reports true, with an empty value.
    Value = slot >= 0 ? it->second->Values[size_t(slot)] : QString();
    return true;
}

void TDirectoryUserTable::ForEachUser(const TUserVisitor &Visit) const
{
    const auto users = Users();
    for (const auto &[login, user] : *users)
        Visit(login, QStringList(user->Values.begin(), user->Values.end()));
}
