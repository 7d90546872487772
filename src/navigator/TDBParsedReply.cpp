#include "navigator/TDBParsedReply.h"

#include "navigator/DBRecordText.h"

#include <cstring>

TDBParsedReply TDBParsedReply::Read(const QStringList &Payload)
{
    TDBParsedReply reply;
    reply.FRecords.reserve(size_t(Payload.size()));
    QByteArray text;
    for (const QString &line : Payload) {
        // The name is read as the names reply reads it, so both agree on every name.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // One damaged or empty record does not stop the others.
        if (eq > 0 && DBRecordText::DecodeBytes(QStringView(line).mid(eq + 1), text))
            reply.ReadRecord(line.left(eq), text);
    }
    return reply;
}

void TDBParsedReply::Add(const QString &Name, const QString &Text) { ReadRecord(Name, Text.toUtf8()); }

int TDBParsedReply::FieldAt(int Position, QByteArrayView Name)
{
    // Records list their fields in the same order: the field at this position in the
    // record before is tried first.
    int field = Position < FFieldOrder.size() ? FFieldOrder.at(Position) : -1;
    const QByteArray *known = field >= 0 ? &FFieldNamesUtf8.at(field) : nullptr;
    if (!known || known->size() != Name.size() || std::memcmp(known->constData(), Name.data(), size_t(Name.size())) != 0) {
        const QByteArray name = Name.toByteArray();
        field = FFieldIndex.value(name, -1);
        if (field < 0) {
            field = int(FFieldNames.size());
            FFieldNames << QString::fromUtf8(name);
            FFieldNamesUtf8 << name;
            FFieldIndex.insert(name, field);
        }
    }
    if (Position < FFieldOrder.size())
        FFieldOrder[Position] = field;
    else
        FFieldOrder.append(field);
    return field;
}

void TDBParsedReply::ReadRecord(const QString &Name, QByteArrayView Utf8Text)
{
    TRecord record;
    record.Name = Name.trimmed();
    if (record.Name.isEmpty() || Utf8Text.isEmpty())
        return;
    record.Fields.reserve(FFieldOrder.size());
    record.Values.reserve(FFieldOrder.size());
    int position = 0;
    record.Damaged = !DBRecordText::ForEachField(Utf8Text, [&](QByteArrayView fieldName, QByteArrayView raw) {
        QStringView text;
        if (!FPool.Decode(raw, text))
            return false;
        const int field = FieldAt(position++, fieldName);
        record.Fields << field;
        record.Values << FPool.Take(field, text);
        return true;
    });
    // Most records name the same fields: they share one list.
    if (!FRecords.empty() && FRecords.back().Fields == record.Fields)
        record.Fields = FRecords.back().Fields;
    FRecords.push_back(std::move(record));
}
