#pragma once
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class TValueList;

// What one query of a device brought: the system data lines, then one row per
// interface (its index text → caption → shown value, in the text order of the
// indexes) and the bridge-port → interface map.
class TSwithDeviceInfo
{
public:
    TSwithDeviceInfo();
    ~TSwithDeviceInfo();
    TSwithDeviceInfo(const TSwithDeviceInfo &) = delete;
    TSwithDeviceInfo &operator=(const TSwithDeviceInfo &) = delete;

    QStringList SystemLines;

    // The row of an interface index, made when missing.
    TValueList &AddRow(const QString &index);
    // The row, or null when the walk made none for the index.
    TValueList *Row(const QString &index) const;
    const std::map<QString, std::unique_ptr<TValueList>> &Rows() const { return FRows; }
    void ClearRows();

    // Bridge port number → interface index.
    TValueList &ifHash() const { return *FIfHash; }

private:
    std::map<QString, std::unique_ptr<TValueList>> FRows;
    std::unique_ptr<TValueList> FIfHash;
};
