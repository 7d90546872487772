#pragma once
#include "navigator/TDBValuePool.h"

#include <QByteArrayView>
#include <QHash>
#include <QStringList>
#include <QVector>

#include <vector>


// A records reply read into texts. It needs no cache, so the reading (the costly part
// of a merge) runs away from the main thread; fields are numbered by the reply.
class TDBParsedReply
{
public:
    struct TRecord
    {
        QString Name; // trimmed, never empty
        QVector<int> Fields; // positions in FieldNames, in the reply's order
        QVector<QString> Values;
        // A value after the last one held was damaged: a new record is left out.
        bool Damaged = false;
    };

    // Each line: record name "=" the record's fields, URL-encoded once more. Empty,
    // unnamed and undecodable lines are left out.
    static TDBParsedReply Read(const QStringList &Payload);
    // Adds one record from its fields' URL-encoded INI text.
    void Add(const QString &Name, const QString &Text);

    const QStringList &FieldNames() const { return FFieldNames; }
    const std::vector<TRecord> &Records() const { return FRecords; }
    // The merge takes the values over instead of copying them.
    std::vector<TRecord> &Records() { return FRecords; }

private:
    void ReadRecord(const QString &Name, QByteArrayView Utf8Text);
    int FieldAt(int Position, QByteArrayView Name);

    QStringList FFieldNames;
    QList<QByteArray> FFieldNamesUtf8;
    QHash<QByteArray, int> FFieldIndex;
    QVector<int> FFieldOrder; // the fields of the record read last
    std::vector<TRecord> FRecords;
    TDBValuePool FPool;
};
