/*
 * Turns the lines of a filter_get reply into records. The payload is one URL-encoded INI list. Its
 * names are the record names, and each value is again a URL-encoded INI list of field names and
 * values.
 */
#include "TQueryReply.h"

#include "core/TValueList.h"
#include "server/ServerReply.h"

QString TQueryRecord::Field(const QString &FieldName) const
{
    // Field names match case-insensitively; the first match wins, and a missing field gives an
    // empty string.
    for (const auto &field : Fields)
        if (field.first.compare(FieldName, Qt::CaseInsensitive) == 0)
            return field.second;
    return {};
}

bool ReadQueryReply(const QStringList &Lines, QList<TQueryRecord> &Records)
{
    QStringList payload;
    // A reply that is not OK gives false and leaves Records untouched.
    if (!ServerReply::IsOk(Lines, &payload))
        return false;
    TValueList all;
    all.SetURLEncodedINI(ServerReply::Join(payload));
    for (int i = 0; i < all.Count(); ++i) {
        const QString value = all.Values(i);
        if (value.isEmpty())
            continue;
        TValueList fields;
        fields.SetURLEncodedINI(value.toUtf8());
        TQueryRecord record{all.Names(i), {}};
        for (int f = 0; f < fields.Count(); ++f)
            record.Fields << qMakePair(fields.Names(f), fields.Values(f));
        Records << record;
    }
    // Records are appended to what the list already holds; a reply with no records still gives
    // true.
    return true;
}
