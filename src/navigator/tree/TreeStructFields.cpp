/*
 * Builds the list of fields a tree grouping level may use, in a fixed order: every server field
 * first, then one "ad_"-prefixed entry per directory attribute. Any entry whose caption comes back
 * empty shows its internal name instead.
 */
#include "TreeStructFields.h"

#include "core/TValueList.h"
#include "hosts/DirectoryAttributes.h"
#include "hosts/HostKeyTable.h"

QList<TTreeStructEditModel::TField> TreeStructFields(const TValueList &ServerFields)
{
    QList<TTreeStructEditModel::TField> fields;
    for (int i = 0; i < ServerFields.Count(); ++i) {
        const QString caption = ServerFields.Values(i);
        fields.append({ServerFields.Names(i), caption.isEmpty() ? ServerFields.Names(i) : caption});
    }
    for (const TDirectoryAttribute &a : DirectoryAttributes()) {
        const QString name = QStringLiteral("ad_") + a.Name;
        const QString caption = HostKeyTable().Items(name);
        fields.append({name, caption.isEmpty() ? name : caption});
    }
    return fields;
}
