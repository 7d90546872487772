#pragma once
#include "navigator/TDBColumnSet.h"
#include "navigator/TDBUndoList.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

#include <vector>

class TDBRecordCache;
class TValueList;
struct TDBRecord;

// The grid over the record cache: one row per shown record, one column per field of
// the column set. Edits go through here, so each action is one undo step and every
// edited field becomes pending until saved.
class TDBRecordModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TDBRecordModel(TDBRecordCache &Cache, QObject *Parent = nullptr);

    // --- rows: the shown records (ListActiveItems) ---
    QStringList ListActiveItems() const { return FNames; }
    // Replaces the rows (names that are not records are left out) and starts the undo
    // history afresh.
    void SetListActiveItems(const QStringList &Names);
    void AddActiveItem(const QString &Name);
    // Appends, in one step and sorted by name, the records not shown yet.
    void AddActiveItems(const std::vector<TDBRecord *> &Records);
    TDBRecord *RecordAt(int Row) const { return Row >= 0 && Row < FRows.size() ? FRows.at(Row) : nullptr; }
    QString NameAt(int Row) const { return FNames.value(Row); }
    int RowOf(const QString &Name) const;

    // --- columns ---
    void SetColumns(const QList<TDBColumn> &Columns, const TValueList *Captions);
    const QList<TDBColumn> &Columns() const { return FColumns; }
    int FieldOf(int Column) const;

    // --- edits ---
    void BeginMultiEdit();
    void EndMultiEdit();
    bool EditCell(int Row, int Column, const QString &Value);
    TDBUndoList &UndoList() { return FUndo; }
    bool Undo();
    bool Redo();
    // Fields changed since the grouping pages were last brought up to date.
    QStringList TakeLastChangedFields();

    int rowCount(const QModelIndex &Parent = {}) const override;
    int columnCount(const QModelIndex &Parent = {}) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    bool setData(const QModelIndex &Index, const QVariant &Value, int Role) override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    void sort(int Column, Qt::SortOrder Order) override;

signals:
    // A value was edited, undone or redone (the save command's state may change).
    void Edited();

private:
    void RecordsRemoved();
    void ValuesChanged();
    bool ReadField(const QString &Name, int Field, QString &Value) const;
    void WriteField(const QString &Name, int Field, const QString &Value);
    void ApplyUndoStep(const TDBUndoList::TStep &Step);

    TDBRecordCache &FCache;
    QStringList FNames;
    QVector<TDBRecord *> FRows;
    QList<TDBColumn> FColumns;
    QVector<int> FFields;
    QStringList FCaptions;
    TDBUndoList FUndo;
    bool FInMultiEdit = false;
    QStringList FLastChangedFields;
};
