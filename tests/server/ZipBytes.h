#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>

// A ZIP archive in memory with the given entries (name, content), deflated.
QByteArray ZipBytes(const QList<QPair<QByteArray, QByteArray>> &Entries);
