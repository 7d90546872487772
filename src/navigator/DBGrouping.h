#pragma once
#include <QMap>
#include <QStringList>
#include <QVector>

class TDBRecordCache;
struct TDBRecord;

// Finding and grouping records by their values (what the find box and the grouping
// pages show).
namespace DBGrouping {

// Names in case-insensitive order. Each name is folded once, so tens of thousands
// sort at once.
void SortNames(QStringList &Names);
// Records by name, in the same order.
void SortByName(QVector<TDBRecord *> &Records);
// The caption of the group of records with an empty value.
QString EmptyCaption();
// Groups by the field's cell text: a record joins the group of each line of its value,
// an empty value the group of the empty key. Keys sort by code units.
QMap<QString, QStringList> Group(const TDBRecordCache &Cache, const QStringList &Names, const QString &Field);
// Every record whose user's directory entry or any of whose values holds Text
// (letter case ignored).
QStringList Find(const TDBRecordCache &Cache, const QString &Text);

} // namespace DBGrouping
