#pragma once
#include <QString>
#include <QStringList>

#include <functional>

// The directory user table as the host layer reads it: users by logon name, each with
// its "ad_" attribute values. The directory thread installs its table once it
// exists; until then (and when no domain is configured) every lookup finds nothing.
// Implementations must be safe to call from any thread: the information workers
// test membership while the main thread expands templates.
class THostDirectorySource
{
public:
    virtual ~THostDirectorySource() = default;
    virtual bool HasUser(const QString &Login) const = 0;
    // False when the user is absent; otherwise Value holds the user's value of Key.
    virtual bool FindValue(const QString &Login, const QString &Key, QString &Value) const = 0;
    // Every user with the values of all its attributes (the find box searches them);
    // a source that cannot list its users visits none.
    using TUserVisitor = std::function<void(const QString &Login, const QStringList &Values)>;
    virtual void ForEachUser(const TUserVisitor &Visit) const { (void)Visit; }

    static const THostDirectorySource *Current();
    // Not owned; the source must outlive every reader (set it once, keep it).
    static void SetCurrent(const THostDirectorySource *Source);
};
