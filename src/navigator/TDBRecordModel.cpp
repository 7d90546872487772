/*
 * Keeps the grid's rows as two parallel lists, record names and record pointers into the cache,
 * and its columns as field indexes the cache assigns. Cache signals drive updates: a removal
 * re-resolves every row by name, and any value change repaints the whole grid. Edits from setData
 * go through EditCell, which stores the old value in the undo list, writes the new one and marks
 * the field pending in the cache. Undo and Redo hand the undo list read and write callbacks bound
 * to this model, then mark the step's fields pending again. BeginMultiEdit and EndMultiEdit
 * bracket several EditCell calls into one undo step and one repaint.
 */
#include "navigator/TDBRecordModel.h"

#include "core/TValueList.h"
#include "navigator/DBGrouping.h"
#include "navigator/TDBRecordCache.h"

#include <algorithm>
#include <numeric>

TDBRecordModel::TDBRecordModel(TDBRecordCache &Cache, QObject *Parent) : QAbstractTableModel(Parent), FCache(Cache)
{
    // The signal's name list is ignored: the slot rechecks every shown name against the cache.
    connect(&FCache, &TDBRecordCache::RecordsRemoved, this, &TDBRecordModel::RecordsRemoved);
    connect(&FCache, &TDBRecordCache::RecordsChanged, this, &TDBRecordModel::ValuesChanged);
}

void TDBRecordModel::SetListActiveItems(const QStringList &Names)
{
    beginResetModel();
    FNames.clear();
    FRows.clear();
    FNames.reserve(Names.size());
    FRows.reserve(Names.size());
    // Duplicates are detected by record, not by text, so two names that the cache resolves to the
    // same record give only one row.
    QSet<TDBRecord *> seen;
    for (const QString &name : Names)
        if (TDBRecord *record = FCache.Find(name); record && !seen.contains(record)) {
            seen.insert(record);
            // The row keeps the record's own spelling of its name, not the spelling passed in.
            FNames << record->Name;
            FRows << record;
        }
    // Undo steps refer to records by name, and the new rows may not include them, so the history
    // starts over.
    FUndo.Clear();
    endResetModel();
}

void TDBRecordModel::AddActiveItem(const QString &Name)
{
    TDBRecord *record = FCache.Find(Name);
    if (!record || FRows.contains(record))
        return;
    beginInsertRows({}, FRows.size(), FRows.size());
    FNames << record->Name;
    FRows << record;
    endInsertRows();
}

void TDBRecordModel::AddActiveItems(const std::vector<TDBRecord *> &Records)
{
    // A set makes each membership test constant-time, unlike the linear FRows.contains used in
    // AddActiveItem.
    QSet<const TDBRecord *> shown(FRows.constBegin(), FRows.constEnd());
    QVector<TDBRecord *> added;
    added.reserve(qsizetype(Records.size()) - FRows.size());
    for (TDBRecord *record : Records)
        if (!shown.contains(record))
            added << record;
    if (added.isEmpty())
        return;
    // Only the new block is sorted; existing rows keep their order and the new ones are appended
    // after them.
    DBGrouping::SortByName(added);
    beginInsertRows({}, FRows.size(), FRows.size() + added.size() - 1);
    for (TDBRecord *record : std::as_const(added)) {
        FNames << record->Name;
        FRows << record;
    }
    endInsertRows();
}

int TDBRecordModel::RowOf(const QString &Name) const
{
    const TDBRecord *record = FCache.Find(Name);
    // Returns -1 both when the cache has no such record and when the record is not shown.
    return record ? int(FRows.indexOf(const_cast<TDBRecord *>(record))) : -1;
}

void TDBRecordModel::RecordsRemoved()
{
    // Rows hold pointers of records that may be gone: they are found again by name.
    QStringList kept;
    for (const QString &name : std::as_const(FNames))
        if (FCache.Find(name))
            kept << name;
    // With no name lost, the pointers are refreshed in place, keeping the order and the undo
    // history; otherwise SetListActiveItems rebuilds the rows and clears the history.
    if (kept.size() == FNames.size()) {
        // Same names, but a cleared and reloaded cache holds new records.
        beginResetModel();
        for (int i = 0; i < FNames.size(); ++i)
            FRows[i] = FCache.Find(FNames.at(i));
        endResetModel();
        return;
    }
    SetListActiveItems(kept);
}

void TDBRecordModel::ValuesChanged()
{
    // A dataChanged over an empty grid would need invalid indexes, so nothing is emitted then.
    if (!FRows.isEmpty() && !FColumns.isEmpty())
        emit dataChanged(index(0, 0), index(FRows.size() - 1, FColumns.size() - 1), {Qt::DisplayRole});
}

void TDBRecordModel::SetColumns(const QList<TDBColumn> &Columns, const TValueList *Captions)
{
    beginResetModel();
    FColumns = Columns;
    FFields.clear();
    FCaptions.clear();
    for (const TDBColumn &column : FColumns) {
        // EnsureField gives -1 for a name that may not be a field; such a column then shows empty
        // cells and refuses edits.
        FFields << FCache.EnsureField(column.Field);
        // With no captions list, or an empty caption, the header shows the raw field name.
        const QString caption = Captions ? Captions->Items(column.Field) : QString();
        FCaptions << (caption.isEmpty() ? column.Field : caption);
    }
    endResetModel();
}

int TDBRecordModel::FieldOf(int Column) const { return FFields.value(Column, -1); }

void TDBRecordModel::BeginMultiEdit() { FInMultiEdit = true; }

void TDBRecordModel::EndMultiEdit()
{
    FInMultiEdit = false;
    // A multi-edit that changed nothing leaves no empty undo step, but Edited is still emitted.
    if (!FUndo.StepEmpty())
        FUndo.CloseStep();
    ValuesChanged();
    emit Edited();
}

bool TDBRecordModel::EditCell(int Row, int Column, const QString &Value)
{
    TDBRecord *record = RecordAt(Row);
    const int field = FieldOf(Column);
    // The host field names the record, so it is read-only here as well as in flags.
    if (!record || field < 0 || field == FCache.HostField())
        return false;
    const QString before = FCache.CellText(*record, field);
    // Equal text counts as no change only when the record holds the field itself. An "ad_" value
    // that is shown from the directory is still written, and so becomes the record's own pending
    // value.
    if (before == Value && record->Has(field))
        return false;
    // The old value is captured before SetValue so that undo can restore it.
    FUndo.Record(record->Name, field, before);
    if (!FLastChangedFields.contains(FCache.FieldName(field)))
        FLastChangedFields << FCache.FieldName(field);
    // Outside a multi-edit each cell is its own undo step.
    if (!FInMultiEdit)
        FUndo.CloseStep();
    FCache.SetValue(*record, field, Value);
    FCache.MarkChanged(record->Name, field);
    if (!FInMultiEdit) {
        emit dataChanged(index(Row, Column), index(Row, Column), {Qt::DisplayRole});
        emit Edited();
    }
    return true;
}

void TDBRecordModel::ApplyUndoStep(const TDBUndoList::TStep &Step)
{
    // Undone and redone values differ from the server's: they are pending again.
    for (auto record = Step.constBegin(); record != Step.constEnd(); ++record)
        for (auto field = record->constBegin(); field != record->constEnd(); ++field) {
            // The step maps record name to field index to value. Each field it touched is pending
            // again, whatever the server holds.
            FCache.MarkChanged(record.key(), field.key());
            if (!FLastChangedFields.contains(FCache.FieldName(field.key())))
                FLastChangedFields << FCache.FieldName(field.key());
        }
    ValuesChanged();
    emit Edited();
}

bool TDBRecordModel::ReadField(const QString &Name, int Field, QString &Value) const
{
    const TDBRecord *record = FCache.Find(Name);
    // When the record is missing, Value is left untouched and false is returned.
    if (record)
        Value = FCache.CellText(*record, Field);
    return record != nullptr;
}

void TDBRecordModel::WriteField(const QString &Name, int Field, const QString &Value)
{
    // No MarkChanged here: ApplyUndoStep marks the whole step once it has been applied.
    if (TDBRecord *record = FCache.Find(Name))
        FCache.SetValue(*record, Field, Value);
}

bool TDBRecordModel::Undo()
{
    if (!FUndo.CanUndo())
        return false;
    using namespace std::placeholders;
    // The callbacks find records by name, not by pointer, so the step still applies after the rows
    // have been rebuilt.
    ApplyUndoStep(FUndo.Undo(std::bind(&TDBRecordModel::ReadField, this, _1, _2, _3),
                             std::bind(&TDBRecordModel::WriteField, this, _1, _2, _3)));
    return true;
}

bool TDBRecordModel::Redo()
{
    if (!FUndo.CanRedo())
        return false;
    using namespace std::placeholders;
    ApplyUndoStep(FUndo.Redo(std::bind(&TDBRecordModel::ReadField, this, _1, _2, _3),
                             std::bind(&TDBRecordModel::WriteField, this, _1, _2, _3)));
    return true;
}

QStringList TDBRecordModel::TakeLastChangedFields()
{
    QStringList fields;
    // The swap leaves the list empty, so each call returns only the fields changed since the
    // previous call.
    fields.swap(FLastChangedFields);
    return fields;
}

int TDBRecordModel::rowCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : int(FRows.size()); }

int TDBRecordModel::columnCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : int(FColumns.size()); }

QVariant TDBRecordModel::data(const QModelIndex &Index, int Role) const
{
    if (Role != Qt::DisplayRole && Role != Qt::EditRole && Role != Qt::ToolTipRole)
        return {};
    const TDBRecord *record = RecordAt(Index.row());
    const int field = FieldOf(Index.column());
    if (!record || field < 0)
        return {};
    QString text = FCache.CellText(*record, field);
    // One line of a multi-line value is enough for the grid's tool tip.
    if (Role == Qt::ToolTipRole && text.size() > 1000)
        text.truncate(1000);
    return text;
}

bool TDBRecordModel::setData(const QModelIndex &Index, const QVariant &Value, int Role)
{
    // Only EditRole edits. An unchanged value makes EditCell return false, which setData reports.
    return Role == Qt::EditRole && EditCell(Index.row(), Index.column(), Value.toString());
}

Qt::ItemFlags TDBRecordModel::flags(const QModelIndex &Index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(Index);
    if (Index.isValid() && FieldOf(Index.column()) != FCache.HostField())
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant TDBRecordModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= FColumns.size())
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    if (Role == Qt::DisplayRole)
        return FCaptions.at(Section);
    // The tooltip keeps the field name visible when a caption has replaced it.
    if (Role == Qt::ToolTipRole)
        return FColumns.at(Section).Field;
    return {};
}

void TDBRecordModel::sort(int Column, Qt::SortOrder Order)
{
    const int field = FieldOf(Column);
    if (field < 0)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Each cell's text is computed once per row rather than on every comparison.
    QVector<QString> keys(FRows.size());
    for (int i = 0; i < FRows.size(); ++i)
        keys[i] = FCache.CellText(*FRows.at(i), field);
    QVector<int> order(FRows.size());
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps equal keys in their current order. Descending compares b<a instead of
    // reversing the result, so ties stay stable too: keys b,a,b give order 1,0,2 ascending and
    // 0,2,1 descending.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return Order == Qt::AscendingOrder ? keys.at(a) < keys.at(b) : keys.at(b) < keys.at(a);
    });
    QVector<int> newRow(FRows.size());
    QStringList names;
    QVector<TDBRecord *> rows;
    names.reserve(FRows.size());
    rows.reserve(FRows.size());
    for (int i = 0; i < order.size(); ++i) {
        // newRow maps old row to new row; for order 1,0,2 it is 1,0,2, so old row 0 becomes row 1.
        newRow[order.at(i)] = i;
        names << FNames.at(order.at(i));
        rows << FRows.at(order.at(i));
    }
    FNames = names;
    FRows = rows;
    QModelIndexList after;
    for (const QModelIndex &index : before)
        after << this->index(newRow.value(index.row()), index.column());
    // Persistent indexes, such as the current selection, follow their records to the new rows.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
