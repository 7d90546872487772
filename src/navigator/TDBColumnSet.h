#pragma once
#include <QList>
#include <QString>

// The grid's column set text: "field[:width],field[:width],…"; a missing or bad
// width is 170.
struct TDBColumn
{
    QString Field;
    int Width = 170;
};

namespace DBColumnSet {

constexpr int kDefaultWidth = 170;
QString DefaultText();
QList<TDBColumn> Parse(const QString &Text);
QString Text(const QList<TDBColumn> &Columns);

} // namespace DBColumnSet
