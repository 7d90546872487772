/*
 * Keeps the navigator's records in memory by name key, with field numbers the cache gives out
 * itself. It also tracks which fields of which records were edited here and not yet saved. Parsed
 * replies are merged in by mapping the reply's field numbers to the cache's, and pending edits are
 * never overwritten by a merge. Each touched record gets the current value of the cache's clock,
 * which the names check relies on, and the newest update stamp seen is kept for the next changes
 * request. Records go to and from a name-to-INI-text list for the cache file, and pending edits
 * become the save request's payload.
 */
#include "navigator/TDBRecordCache.h"

#include "core/TValueList.h"
#include "hosts/HostKeyTable.h"
#include "hosts/THostDirectorySource.h"
#include "navigator/TDBParsedReply.h"


namespace {

// A value read from the wire is never null, so "the record holds the field" and
// "the field is empty" stay apart.
QString NotNull(const QString &Value) { return Value.isNull() ? QString(QLatin1String("")) : Value; }

// The stamp goes back to the server inside a filter text: one that could end the
// quoted value there is never taken.
bool IsStampText(const QString &Value)
{
    // Example: a stamp of 65 characters, or one holding a quote, is refused, and the newest stamp
    // stays as it was.
    if (Value.isEmpty() || Value.size() > 64)
        return false;
    for (QChar c : Value)
        if (c.unicode() < 0x20 || c == QLatin1Char('"') || c == QLatin1Char('\\'))
            return false;
    return true;
}

} // namespace

// The three fields the cache reads itself are registered before any reply.
TDBRecordCache::TDBRecordCache(QObject *Parent) : QObject(Parent), FMaxData(NoDataStamp())
{
    FHostField = EnsureField(QStringLiteral("nHost"));
    FLastUpdateField = EnsureField(QStringLiteral("LastUpdate"));
    FUserLoginField = EnsureField(QStringLiteral("nUserLogin"));
}

TDBRecordCache::~TDBRecordCache()
{
    // The source is unset only when it is this cache, so a different source set since is left
    // alone.
    if (THostInventorySource::Current() == this)
        THostInventorySource::SetCurrent(nullptr);
}

bool TDBRecordCache::IsFieldName(const QString &Name) { return IsInventoryFieldName(Name); }

// A name that is not a field name gives -1. Such a name is never remembered, so it is checked
// again each time.
int TDBRecordCache::EnsureField(const QString &Name)
{
    // Replies name the same few fields over and over: their exact names are looked up
    // first, without folding the case.
    const auto exact = FExactIndex.constFind(Name);
    if (exact != FExactIndex.constEnd())
        return *exact;
    const int field = FoldedField(Name);
    if (field >= 0)
        FExactIndex.insert(Name, field);
    return field;
}

int TDBRecordCache::FoldedField(const QString &Name)
{
    // Names that differ only in case share one field, which keeps the spelling seen first.
    // Example: LastUpdate and then LASTUPDATE map to the same number.
    const QString key = Name.toUpper();
    const auto found = FFieldIndex.constFind(key);
    if (found != FFieldIndex.constEnd())
        return *found;
    if (!IsFieldName(Name))
        return -1;
    // New fields are appended, so numbers already given never change.
    FFieldNames << Name;
    FFieldIndex.insert(key, FFieldNames.size() - 1);
    return FFieldNames.size() - 1;
}

TDBRecord *TDBRecordCache::Find(const QString &Name) const
{
    const auto found = FRecords.constFind(Key(Name));
    return found == FRecords.constEnd() ? nullptr : found->get();
}

std::vector<TDBRecord *> TDBRecordCache::All() const
{
    std::vector<TDBRecord *> all;
    all.reserve(size_t(FRecords.size()));
    for (const auto &record : FRecords)
        all.push_back(record.get());
    return all;
}

QStringList TDBRecordCache::Names() const
{
    QStringList names;
    names.reserve(FRecords.size());
    for (const auto &record : FRecords)
        names << record->Name;
    return names;
}

QString TDBRecordCache::CellText(const TDBRecord &Record, int Field) const
{
    // A value the record holds, even an empty one, is shown as it is. Only an ad_ field the record
    // lacks is looked up in the current directory source by the record's user login; it reads
    // empty when there is no source.
    if (Record.Has(Field) || !FieldName(Field).startsWith(QLatin1String("ad_")))
        return Record.Value(Field);
    QString value;
    if (const THostDirectorySource *directory = THostDirectorySource::Current())
        directory->FindValue(Record.Value(FUserLoginField), FieldName(Field), value);
    return value;
}

void TDBRecordCache::SetValue(TDBRecord &Record, int Field, const QString &Value) { SetValue(Record, Field, QString(Value)); }

void TDBRecordCache::SetValue(TDBRecord &Record, int Field, QString &&Value)
{
    // Unknown field numbers are ignored. The vector grows with null strings, which read as absent.
    if (Field < 0 || Field >= FieldCount())
        return;
    if (Record.Values.size() <= Field)
        Record.Values.resize(Field + 1);
    // A null value is stored as an empty one, so after this call the record holds the field.
    Record.Values[Field] = Value.isNull() ? NotNull(Value) : std::move(Value);
}

TDBRecord &TDBRecordCache::Insert(const QString &Name, const QString &Key)
{
    auto record = std::make_shared<TDBRecord>();
    record->Name = Name;
    // Room for every field known: a record's fields arrive one by one.
    record->Values.resize(FieldCount());
    // The host field holds the record's name as given.
    SetValue(*record, FHostField, Name);
    FRecords.insert(Key, record);
    return *record;
}

void TDBRecordCache::RaiseMaxData(const TDBRecord &Record)
{
    // A record without a stamp says nothing about the server's time.
    if (IsStampText(Record.Value(FLastUpdateField)) && Record.Value(FLastUpdateField) > FMaxData)
        FMaxData = Record.Value(FLastUpdateField);
}

bool TDBRecordCache::MergeText(const QString &Name, const QString &Text)
{
    // Parses one record's text and merges it without emitting RecordsChanged.
    TDBParsedReply reply;
    reply.Add(Name, Text);
    return MergeRecords(reply) > 0;
}

bool TDBRecordCache::MergeRecord(TDBParsedReply &Reply, size_t Index, const QVector<int> &Fields)
{
    TDBParsedReply::TRecord &read = Reply.Records()[Index];
    const QString key = Key(read.Name);
    const auto found = FRecords.constFind(key);
    const bool added = found == FRecords.constEnd();
    if (added && read.Damaged)
        return false; // a damaged new record is left out whole
    TDBRecord *record = added ? &Insert(read.Name, key) : found->get();
    // A new record counts as changed even if it brings no values.
    bool changed = added;
    const auto pending = FChanges.constFind(key);
    // These are the fields edited here and not yet saved; their incoming values are skipped.
    const TFieldSet *keep = pending == FChanges.constEnd() ? nullptr : &*pending;
    for (qsizetype i = 0; i < read.Fields.size(); ++i) {
        // Fields maps the reply's numbers to the cache's, and -1 marks a name that is not a field.
        const int field = Fields.at(read.Fields.at(i));
        // The local edit wins until it is saved.
        if (field < 0 || (keep && keep->contains(field)))
            continue;
        QString &value = read.Values[i];
        // An equal value already held is not written. A reply that repeats records, as
        // ChangedSince does for the last second, therefore reports no change.
        if (record->Has(field) && record->Value(field) == value)
            continue;
        SetValue(*record, field, std::move(value));
        changed = true;
    }
    // The record is touched even when nothing changed. Example: a record merged at tick 9 stays,
    // even if a names reply stamped 6 lacks its name.
    record->TouchedAt = Tick();
    RaiseMaxData(*record);
    return changed;
}

int TDBRecordCache::MergeRecords(TDBParsedReply &Reply)
{
    // Each field name of the reply is mapped once, and every record then uses the map.
    QVector<int> fields;
    for (const QString &name : Reply.FieldNames())
        fields << EnsureField(name);
    FRecords.reserve(FRecords.size() + qsizetype(Reply.Records().size()));
    int changed = 0;
    for (size_t i = 0; i < Reply.Records().size(); ++i)
        if (MergeRecord(Reply, i, fields))
            ++changed;
    return changed;
}

int TDBRecordCache::Merge(TDBParsedReply &Reply)
{
    const int changed = MergeRecords(Reply);
    // Listeners hear of the merge only when a record was added or changed.
    if (changed)
        emit RecordsChanged();
    return changed;
}

int TDBRecordCache::MergeReply(const QStringList &Payload)
{
    TDBParsedReply reply = TDBParsedReply::Read(Payload);
    return Merge(reply);
}

QStringList TDBRecordCache::DropMissing(const QStringList &Present, quint64 SentAt)
{
    QSet<QString> present;
    present.reserve(Present.size());
    // Names are trimmed and compared by key, as the records are stored.
    for (const QString &name : Present)
        present.insert(Key(name.trimmed()));
    QStringList dropped;
    for (auto it = FRecords.begin(); it != FRecords.end();) {
        // Example: the names request was sent at tick 6. A record missing from the list with
        // TouchedAt 4 is dropped along with its pending edits, while one touched at 7 stays.
        if (!present.contains(it.key()) && (*it)->TouchedAt <= SentAt) {
            dropped << (*it)->Name;
            FChanges.remove(it.key());
            it = FRecords.erase(it);
        } else {
            ++it;
        }
    }
    if (!dropped.isEmpty())
        emit RecordsRemoved(dropped);
    return dropped;
}

QStringList TDBRecordCache::Remove(const QStringList &Names)
{
    QStringList removed;
    // Unknown names are skipped, and RecordsRemoved is emitted only when something was removed.
    for (const QString &name : Names) {
        const auto found = FRecords.find(Key(name.trimmed()));
        if (found == FRecords.end())
            continue;
        removed << (*found)->Name;
        FChanges.remove(found.key());
        FRecords.erase(found);
    }
    if (!removed.isEmpty())
        emit RecordsRemoved(removed);
    return removed;
}

TDBRecord *TDBRecordCache::AddCopy(const QString &Source, const QString &NewName)
{
    const TDBRecord *source = Find(Source);
    if (!source || NewName.isEmpty() || Find(NewName))
        return nullptr;
    // The source's values are taken before Insert. The host field is then set back to the new
    // name, because the copied values held the source's name.
    const QVector<QString> values = source->Values;
    TDBRecord &copy = Insert(NewName, Key(NewName));
    copy.Values = values;
    SetValue(copy, FHostField, NewName);
    // A fresh clock value keeps a names reply sent before the copy from dropping it.
    copy.TouchedAt = Tick();
    emit RecordsChanged();
    return &copy;
}

void TDBRecordCache::Clear()
{
    FRecords.clear();
    FChanges.clear();
    FMaxData = NoDataStamp();
    // The sync refuses records replies sent before this tick. RecordsRemoved carries an empty
    // list, since no names are gathered.
    FClearedAt = Tick();
    emit RecordsRemoved({});
}

void TDBRecordCache::MarkChanged(const QString &Name, int Field)
{
    // Only edits of a known record with a valid field number are tracked, and a repeated edit of
    // the same field adds nothing.
    if (Field >= 0 && Find(Name))
        FChanges[Key(Name)].insert(Field);
}

QByteArray TDBRecordCache::ChangesPayload(QHash<QString, QHash<int, QString>> *Sent) const
{
    TValueList outer;
    for (auto it = FChanges.constBegin(); it != FChanges.constEnd(); ++it) {
        // Pending edits of a record that is no longer here are left out of the payload.
        const TDBRecord *record = Find(it.key());
        if (!record)
            continue;
        TValueList fields;
        QHash<int, QString> values;
        // Fields are sorted by number, so the payload's order does not depend on hash order.
        QList<int> sorted(it->begin(), it->end());
        std::sort(sorted.begin(), sorted.end());
        for (int field : sorted) {
            fields.Add(FieldName(field), record->Value(field));
            values.insert(field, record->Value(field));
        }
        // Each record's edited fields become URL-encoded INI text, which is itself a value in the
        // outer list under the record's name.
        outer.Add(record->Name, QString::fromUtf8(fields.URLEncodedINI()));
        if (Sent)
            Sent->insert(Key(record->Name), values);
    }
    return outer.URLEncodedINI();
}

void TDBRecordCache::SaveDone(const QHash<QString, QHash<int, QString>> &Sent, const QStringList &Failed)
{
    QSet<QString> failed;
    for (const QString &name : Failed)
        failed.insert(Key(name.trimmed()));
    for (auto it = Sent.constBegin(); it != Sent.constEnd(); ++it) {
        // A failed record keeps every pending edit for the next save.
        if (failed.contains(it.key()))
            continue;
        // Example: 'b' was sent for a field, and the field was edited to 'c' before the answer
        // came. The held 'c' differs from 'b', so the field stays pending.
        const auto pending = FChanges.find(it.key());
        const TDBRecord *record = Find(it.key());
        if (pending == FChanges.end() || !record)
            continue;
        // An edit made while the save was under way is still to be sent.
        for (auto field = it->constBegin(); field != it->constEnd(); ++field)
            if (record->Value(field.key()) == field.value())
                pending->remove(field.key());
        if (pending->isEmpty())
            FChanges.erase(pending);
    }
}

QByteArray TDBRecordCache::RecordText(const TDBRecord &Record) const
{
    TValueList fields;
    // Absent (null) fields are left out while empty ones are written, so a reload keeps the
    // difference.
    for (int field = 0; field < Record.Values.size(); ++field)
        if (!Record.Values.at(field).isNull())
            fields.Add(FieldName(field), Record.Values.at(field));
    return fields.URLEncodedINI();
}

void TDBRecordCache::WriteTo(TValueList &List) const
{
    for (const auto &record : FRecords)
        List.Add(record->Name, QString::fromUtf8(RecordText(*record)));
}

void TDBRecordCache::ReadFrom(const TValueList &List)
{
    // Clearing first also resets the stamp and the clearing tick, so replies sent before the load
    // are refused.
    Clear();
    TDBParsedReply records;
    for (int i = 0; i < List.Count(); ++i)
        records.Add(List.Names(i), List.Values(i));
    // The loaded records' stamps raise the newest stamp again, so the next request asks only for
    // later changes. RecordsChanged is emitted even when nothing was loaded.
    MergeRecords(records);
    emit RecordsChanged();
}

bool TDBRecordCache::FindValue(const QString &HostName, const QString &Field, QString &Value) const
{
    // Returns true as soon as the record exists, whatever the field holds.
    const TDBRecord *record = Find(HostName);
    if (!record)
        return false;
    Value = record->Value(FieldIndex(Field));
    return true;
}

void TDBRecordCache::ForEachRecord(const TRecordVisitor &Visit) const
{
    for (const auto &record : FRecords) {
        QStringList values;
        // Empty and absent values are skipped. The user login is passed separately, read through
        // the login field.
        for (const QString &value : record->Values)
            if (!value.isEmpty())
                values << value;
        Visit(record->Name, record->Value(FUserLoginField), values);
    }
}
