#pragma once
#include <QList>
#include <QStringList>

// The clipboard form of a block of grid cells: cells separated by a tab, rows by
// CR LF (none after the last); a cell holding a control character or a double quote
// goes in double quotes, with CR LF inside turned into LF and quotes doubled.
namespace DBCellBlock {

QString Text(const QList<QStringList> &Rows);
QList<QStringList> Parse(const QString &Text);

} // namespace DBCellBlock
