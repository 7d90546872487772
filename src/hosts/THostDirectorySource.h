#pragma once
#include <QString>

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

    static const THostDirectorySource *Current();
    // Not owned; the source must outlive every reader (set it once, keep it).
    static void SetCurrent(const THostDirectorySource *Source);
};
