#pragma once
#include <QString>
#include <QVector>

// One inventory record: its name (the node's DNS name) and its field values by the
// cache's field number. Fields the record has never received are absent (shorter
// vector), which reads as empty.
struct TDBRecord
{
    QString Name;
    QVector<QString> Values;
    // The cache's clock when a reply last touched this record; a names reply sent
    // before that moment cannot drop it.
    quint64 TouchedAt = 0;

    const QString &Value(int Field) const
    {
        static const QString empty;
        return Field >= 0 && Field < Values.size() ? Values.at(Field) : empty;
    }
    bool Has(int Field) const { return Field >= 0 && Field < Values.size() && !Values.at(Field).isNull(); }
};
