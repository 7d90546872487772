#pragma once
#include "hosts/THostInventorySource.h"
#include "navigator/TDBRecord.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

class TDBParsedReply;
class TValueList;

// The local copy of the inventory database: records by name (case-insensitive, as the
// host layer looks them up), the fields they carry, the greatest change stamp seen and
// the fields edited here and not yet saved. Main thread only.
class TDBRecordCache : public QObject, public THostInventorySource
{
    Q_OBJECT
public:
    using TFieldSet = QSet<int>;

    explicit TDBRecordCache(QObject *Parent = nullptr);
    ~TDBRecordCache() override;

    static QString NoDataStamp() { return QStringLiteral("0000-00-00 00:00:00"); }
    // Only names of letters, digits and "_" become fields (and so "inv_" host keys).
    static bool IsFieldName(const QString &Name);

    // --- fields ---
    int FieldCount() const { return FFieldNames.size(); }
    QString FieldName(int Field) const { return FFieldNames.value(Field); }
    int FieldIndex(const QString &Name) const { return FFieldIndex.value(Name.toUpper(), -1); }
    // -1 for a name that may not be a field.
    int EnsureField(const QString &Name);
    int HostField() const { return FHostField; }
    int LastUpdateField() const { return FLastUpdateField; }
    int UserLoginField() const { return FUserLoginField; }

    // --- records ---
    int Count() const { return int(FRecords.size()); }
    TDBRecord *Find(const QString &Name) const;
    // Every record, in no particular order.
    std::vector<TDBRecord *> All() const;
    QStringList Names() const;
    // A cell's text: the record's value, or for an "ad_" field the record lacks, the
    // directory's value for the record's user.
    QString CellText(const TDBRecord &Record, int Field) const;
    void SetValue(TDBRecord &Record, int Field, const QString &Value);
    void SetValue(TDBRecord &Record, int Field, QString &&Value);

    // --- the greatest "LastUpdate" seen (only raised) ---
    QString MaxData() const { return FMaxData; }
    void SetMaxData(const QString &Value) { FMaxData = Value; }

    // --- replies ---
    // A tick of the cache's clock: requests note it when sent.
    quint64 Tick() { return ++FClock; }
    // The tick of the last Clear: a reply to a request sent before it belongs to what
    // was cleared (another session or project).
    quint64 ClearedAt() const { return FClearedAt; }
    // Merges a records reply (name → nested URL-encoded INI of fields): new records are
    // added, known ones take the server's fields except those pending here. Returns
    // how many records changed; merging the same reply twice changes nothing.
    int MergeReply(const QStringList &Payload);
    // The same for a reply already read (see TDBParsedReply); its values are taken.
    int Merge(TDBParsedReply &Reply);
    // Merges one record from its fields' URL-encoded INI text; true when anything
    // changed. A damaged text adds nothing.
    bool MergeText(const QString &Name, const QString &Text);
    // Drops the records a names reply does not list, unless a reply touched them after
    // SentAt (the names request was sent then and could not know them). Returns the
    // names dropped.
    QStringList DropMissing(const QStringList &Present, quint64 SentAt);
    // Removes records (deleted on the server); returns those that existed.
    QStringList Remove(const QStringList &Names);
    // Adds a copy of Source named NewName; null when the source is missing or the
    // name exists.
    TDBRecord *AddCopy(const QString &Source, const QString &NewName);
    void Clear();

    // --- edits not yet saved ---
    bool HasChanges() const { return !FChanges.isEmpty(); }
    void MarkChanged(const QString &Name, int Field);
    const QMap<QString, TFieldSet> &Changes() const { return FChanges; }
    // The dbupdate payload for every pending record that exists: record name → its
    // pending fields and values. Sent gets the same as record → field → value.
    QByteArray ChangesPayload(QHash<QString, QHash<int, QString>> *Sent) const;
    // A save came back: Failed are the records the server refused. A pending field of
    // any other sent record is cleared only when its value is still the one sent.
    void SaveDone(const QHash<QString, QHash<int, QString>> &Sent, const QStringList &Failed);

    // --- the cache file's form: name → the record as URL-encoded INI ---
    void WriteTo(TValueList &List) const;
    void ReadFrom(const TValueList &List);
    QByteArray RecordText(const TDBRecord &Record) const;

    // --- THostInventorySource ---
    bool FindValue(const QString &HostName, const QString &Field, QString &Value) const override;
    void ForEachRecord(const TRecordVisitor &Visit) const override;

signals:
    // Values changed or records were added; Fields are the fields touched (empty: any).
    void RecordsChanged();
    // Records went away.
    void RecordsRemoved(const QStringList &Names);

private:
    static QString Key(const QString &Name) { return Name.toLower(); }
    TDBRecord &Insert(const QString &Name, const QString &Key);
    int FoldedField(const QString &Name);
    // The reply's records merged; the reply's fields numbered as the cache's.
    int MergeRecords(TDBParsedReply &Reply);
    bool MergeRecord(TDBParsedReply &Reply, size_t Index, const QVector<int> &Fields);
    void RaiseMaxData(const TDBRecord &Record);

    QStringList FFieldNames;
    QHash<QString, int> FFieldIndex; // upper-cased name → field
    QHash<QString, int> FExactIndex; // name as met → field
    int FHostField = -1;
    int FLastUpdateField = -1;
    int FUserLoginField = -1;
    QHash<QString, std::shared_ptr<TDBRecord>> FRecords;
    QString FMaxData;
    QMap<QString, TFieldSet> FChanges; // record key → pending fields
    quint64 FClock = 0;
    quint64 FClearedAt = 0;
};
