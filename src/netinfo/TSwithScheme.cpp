/*
 * Turns one device's interface rows into connection-scheme rows and matches each client address to
 * a known node. Build goes through the device rows. Each row that has a port gives one scheme row
 * with the port's status columns. A single client MAC stays on the port row. Several MACs become
 * child rows, one per MAC. Every row is passed to a NodeFinder, which merges the matched node's
 * properties into it. Columns gives the caption-to-key table for showing the rows. RegistryFinder
 * makes a finder over the host registry, which indexes the registry by MAC on the first lookup.
 */
#include "TSwithScheme.h"

#include "SwitchCaptions.h"
#include "SwitchTexts.h"
#include "TSwithDeviceInfo.h"
#include "core/TValueList.h"
#include "hosts/THostContainerList.h"
#include "hosts/THostObject.h"

#include <QHash>
#include <QRegularExpression>

#include <optional>

// Values is always allocated, so Build can write into a new row without a null check.
TSwithSchemeRow::TSwithSchemeRow() : Values(std::make_unique<TValueList>()) {}
TSwithSchemeRow::~TSwithSchemeRow() = default;
// The moves are defaulted here, where TValueList is complete; the unique_ptr makes the rows
// move-only.
TSwithSchemeRow::TSwithSchemeRow(TSwithSchemeRow &&) noexcept = default;
TSwithSchemeRow &TSwithSchemeRow::operator=(TSwithSchemeRow &&) noexcept = default;

namespace {

// These keys are built once, at static initialisation, from the interface-column caption helper.
const QString kOperStatus = switchcaption::IfColumn(switchcaption::kOperStatus);
const QString kSpeed = switchcaption::IfColumn(switchcaption::kSpeed);
const QString kLastChange = switchcaption::IfColumn(switchcaption::kLastChange);
const QString kDescr = switchcaption::IfColumn(switchcaption::kDescr);

// Normalises the row's client MAC with MacKey. An empty key or an unset finder leaves the row
// unchanged. Otherwise every name of the found node is written into the row, replacing values that
// have the same name.
void Match(TValueList &values, const TSwithScheme::NodeFinder &find)
{
    const QString key = switchtext::MacKey(values.Items(switchcaption::kClientMac));
    if (key.isEmpty() || !find)
        return;
    TValueList node;
    if (!find(key, node))
        return;
    for (int i = 0; i < node.Count(); ++i)
        values.SetItems(node.Names(i), node.Values(i));
}

// Splits on runs of commas and whitespace and drops empty parts. For example, "A, B  C" gives
// three items and an empty text gives none.
QStringList SplitMacs(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace

// Device rows with an empty port are skipped. For MACs "A, B", the port row gets an empty client
// MAC (so Match leaves it alone) and two matched children. With no MAC, macs.value(0) yields an
// empty string.
std::vector<TSwithSchemeRow> TSwithScheme::Build(const TSwithDeviceInfo &info, const NodeFinder &find)
{
    std::vector<TSwithSchemeRow> rows;
    for (const auto &[index, row] : info.Rows()) {
        if (row->Items(switchcaption::kPort).isEmpty())
            continue;
        const QStringList macs = SplitMacs(row->Items(switchcaption::kClientMac));
        TSwithSchemeRow port;
        for (const QString &caption : {switchcaption::kPort, kOperStatus, kSpeed, kLastChange, kDescr})
            port.Values->SetItems(caption, row->Items(caption));
        port.Values->SetItems(switchcaption::kClientMac, macs.size() < 2 ? macs.value(0) : QString());
        Match(*port.Values, find);
        if (macs.size() >= 2) {
            for (const QString &mac : macs) {
                TSwithSchemeRow child;
                child.Values->SetItems(switchcaption::kClientMac, mac);
                Match(*child.Values, find);
                port.Children.push_back(std::move(child));
            }
        }
        rows.push_back(std::move(port));
    }
    return rows;
}

const QList<QPair<QString, QString>> &TSwithScheme::Columns()
{
    static const QList<QPair<QString, QString>> columns = {
        {kDescr, kDescr},
        {switchcaption::kPort, switchcaption::kPort},
        {switchcaption::kClientMac, switchcaption::kClientMac},
        {kOperStatus, kOperStatus},
        {kLastChange, kLastChange},
        {kSpeed, kSpeed},
        {QStringLiteral("Имя хоста"), QStringLiteral("inv_nHost")},
        {QStringLiteral("Отдел"), QStringLiteral("inv_cOtd")},
        {QStringLiteral("Должность"), QString()},
        {QStringLiteral("Кабинет"), QString()},
    };
    return columns;
}

// The optional starts empty, and copies of the returned finder share it through the shared_ptr.
// The index is built on the first lookup, not here, and later registry changes are not re-indexed.
TSwithScheme::NodeFinder TSwithScheme::RegistryFinder()
{
    // MAC key → registry position of the first node holding it; made on first use.
    auto index = std::make_shared<std::optional<QHash<QString, int>>>();
    return [index](const QString &macKey, TValueList &into) {
        THostContainerList &registry = THostContainerList::Instance();
        if (!*index) {
            QHash<QString, int> byMac;
            // Semicolons also separate here, unlike the client-MAC split in SplitMacs.
            static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
            for (int i = 0; i < registry.Count(); ++i) {
                const THostObject *host = registry.GetHostObject(i);
                if (!host)
                    continue;
                const QString macs = host->PropertyList().Items(QStringLiteral("inv_nMAC"));
                for (const QString &token : macs.split(separators, Qt::SkipEmptyParts)) {
                    const QString key = switchtext::MacKey(token);
                    // When a MAC is listed by several hosts, the first one in registry order keeps
                    // it.
                    if (!key.isEmpty() && !byMac.contains(key))
                        byMac.insert(key, i);
                }
            }
            *index = std::move(byMac);
        }
        const int at = (*index)->value(macKey, -1);
        // The bounds check covers a registry that has shrunk since the index was built.
        const THostObject *host = at < 0 || at >= registry.Count() ? nullptr : registry.GetHostObject(at);
        if (!host)
            return false;
        const TValueList &properties = host->PropertyList();
        for (int i = 0; i < properties.Count(); ++i)
            into.SetItems(properties.Names(i), properties.Values(i));
        // These three are written after the property list, so they win over properties that have
        // the same names.
        into.SetItems(QStringLiteral("ip"), host->IP());
        into.SetItems(QStringLiteral("HostHame"), host->HostHame());
        into.SetItems(QStringLiteral("Adress"), host->Adress());
        return true;
    };
}
