#pragma once
#include <QString>

class QByteArray;
class QImage;
class QJsonObject;
class QTextStream;
class TGObjectList;
struct TMapProperties;

// What korvanectl's verbs and file kinds share: one form for errors, one for JSON,
// one way in and one way out for files.
namespace cli {

// Exit codes: 0 done, 1 a file could not be read or written, 2 a wrong command line.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Writes "korvanectl: <subject>: <message>" as one line on err (line breaks inside the
// message become blanks, so scripts can take the error line by line); returns false,
// so that a loader can `return Complain(...)`.
bool Complain(QTextStream &err, const QString &subject, const QString &message);
// Whether Complain has written its line in this run.
bool Complained();
// Writes the object as indented JSON; returns 0, the verb's exit code.
int PrintJson(QTextStream &out, const QJsonObject &root);
// False after telling err that the name is a folder or not a plain file (a device, a
// pipe: nothing a dump could read to its end). A missing file is left to the reader.
bool CheckInputFile(const QString &file, QTextStream &err);
// The whole file, or false after telling err why not (missing, a folder, unreadable).
bool ReadInput(const QString &file, QByteArray &bytes, QTextStream &err);
// Puts bytes under the name in one step: until then an existing file stays as it was,
// and a failure leaves neither a half-written file nor a stray temporary one.
bool WriteOutput(const QString &file, const QByteArray &bytes, QTextStream &err);
// Reads a map file (*.kmap) through the map stream, as the map opens for viewing and
// with its pictures in the process-wide store; false after telling err why.
bool LoadKmap(const QString &file, TGObjectList &objects, TMapProperties &props, QImage &thumbnail,
              QTextStream &err);

} // namespace cli
