#pragma once
#include <QString>

// What the host layer reads from the inventory database (the navigator's full item
// list, keyed by host name). The navigator installs its implementation once it has
// the list; until then lookups find nothing. Main thread only.
class THostInventorySource
{
public:
    virtual ~THostInventorySource() = default;
    // False when the host is not in the database; otherwise Value holds the record's
    // value of Field (empty when the record lacks it).
    virtual bool FindValue(const QString &HostName, const QString &Field, QString &Value) const = 0;

    static const THostInventorySource *Current();
    // Not owned; pass nullptr before the source goes away.
    static void SetCurrent(const THostInventorySource *Source);
};
