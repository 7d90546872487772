#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One record of a filter_get reply: its name and its fields in the server's order.
struct TQueryRecord
{
    QString Name;
    QList<QPair<QString, QString>> Fields;
    QString Field(const QString &FieldName) const;
};

// Reads the lines of a filter_get reply; false when the reply is no OK reply. Records
// with an empty value are left out, as nothing can be shown for them.
bool ReadQueryReply(const QStringList &Lines, QList<TQueryRecord> &Records);
