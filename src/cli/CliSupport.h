#pragma once
#include <QString>

class QImage;
class QJsonObject;
class QTextStream;
class TGObjectList;
class TMapProperties;

// What korvanectl's verbs and file kinds share: one form for errors, one for JSON.
namespace cli {

// Writes "korvanectl: <subject>: <message>" on err; returns false, so that a loader
// can `return Complain(...)`.
bool Complain(QTextStream &err, const QString &subject, const QString &message);
// Writes the object as indented JSON; returns 0, the verb's exit code.
int PrintJson(QTextStream &out, const QJsonObject &root);
// Reads a map file (*.kmap) through the map stream; false after telling err why.
bool LoadKmap(const QString &file, TGObjectList &objects, TMapProperties &props, QImage &thumbnail,
              QTextStream &err);

} // namespace cli
