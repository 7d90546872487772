#pragma once
#include <QString>
#include <QStringList>

#include <functional>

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
    // Every record: its "nHost" and "nUserLogin" values and all its values (the find
    // box searches them); a source that cannot list its records visits none.
    using TRecordVisitor = std::function<void(const QString &Host, const QString &UserLogin, const QStringList &Values)>;
    virtual void ForEachRecord(const TRecordVisitor &Visit) const { (void)Visit; }

    static const THostInventorySource *Current();
    // Not owned; pass nullptr before the source goes away.
    static void SetCurrent(const THostInventorySource *Source);
};
