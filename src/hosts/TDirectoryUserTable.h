#pragma once
#include "THostDirectorySource.h"
#include "TDirectoryUser.h"

#include <QMutex>

#include <map>
#include <memory>

// The directory user table: users by logon name (sorted, without regard to case),
// written by the directory thread and read from any thread. A pass builds its whole
// table aside and swaps it in; the one lock guards only that swap and the readers'
// taking of the current table, so no reader waits for the directory.
class TDirectoryUserTable : public THostDirectorySource
{
public:
    struct TLoginLess
    {
        bool operator()(const QString &a, const QString &b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
    };
    using TUsers = std::map<QString, std::shared_ptr<const TDirectoryUser>, TLoginLess>;

    bool HasUser(const QString &Login) const override;
    bool FindValue(const QString &Login, const QString &Key, QString &Value) const override;
    void ForEachUser(const TUserVisitor &Visit) const override;

    // The current users; never null (empty until the first install).
    std::shared_ptr<const TUsers> Users() const;
    void Install(std::shared_ptr<const TUsers> Users);
    void Clear();

private:
    mutable QMutex FLock;
    std::shared_ptr<const TUsers> FUsers;
};
