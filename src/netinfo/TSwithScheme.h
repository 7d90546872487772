#pragma once
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TSwithDeviceInfo;
class TValueList;

// One row of the connection scheme: a port, or under a port one of several
// addresses seen behind it.
struct TSwithSchemeRow
{
    TSwithSchemeRow();
    ~TSwithSchemeRow();
    TSwithSchemeRow(TSwithSchemeRow &&) noexcept;
    TSwithSchemeRow &operator=(TSwithSchemeRow &&) noexcept;

    std::unique_ptr<TValueList> Values;
    std::vector<TSwithSchemeRow> Children;
};

// The connection scheme: what is plugged into each bridge port, matched to the
// project's known nodes by their inventory MAC.
class TSwithScheme
{
public:
    // Fills `into` with the properties of the node known by the MAC (12 hex digits)
    // and returns true; false when no node has it.
    using NodeFinder = std::function<bool(const QString &macKey, TValueList &into)>;

    static std::vector<TSwithSchemeRow> Build(const TSwithDeviceInfo &info, const NodeFinder &find);
    // Columns: caption → value key.
    static const QList<QPair<QString, QString>> &Columns();
    // The first node of the host registry, in its order, whose "inv_nMAC" holds the
    // address in any usual spelling. Main thread only; indexes the registry once.
    static NodeFinder RegistryFinder();
};
