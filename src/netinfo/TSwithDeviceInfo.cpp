/*
 * Holds one query's results: rows kept in a map keyed by interface index text and owned through
 * unique_ptr, plus the port map.
 */
#include "TSwithDeviceInfo.h"

#include "core/TValueList.h"

TSwithDeviceInfo::TSwithDeviceInfo() : FIfHash(std::make_unique<TValueList>()) {}

TSwithDeviceInfo::~TSwithDeviceInfo() = default;

TValueList &TSwithDeviceInfo::AddRow(const QString &index)
{
    // A repeated index returns the row made the first time.
    std::unique_ptr<TValueList> &row = FRows[index];
    if (!row)
        row = std::make_unique<TValueList>();
    return *row;
}

TValueList *TSwithDeviceInfo::Row(const QString &index) const
{
    const auto it = FRows.find(index);
    return it == FRows.end() ? nullptr : it->second.get();
}

void TSwithDeviceInfo::ClearRows()
{
    FRows.clear();
    FIfHash->Clear();
}
