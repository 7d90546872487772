/*
 * Shared file and error plumbing for korvanectl. Complain writes one cleaned-up error line and
 * sets the run-wide flag that Complained reports. The readers and writers all report through
 * Complain and return false. ReadInput checks the name before opening it, WriteOutput goes through
 * QSaveFile, and LoadKmap reads a map file through ReadInput into the process-wide picture store.
 */
#include "CliSupport.h"

#include "core/EKorvaneError.h"
#include "editor/EditorObjectKinds.h"
#include "editor/MapStream.h"
#include "gobjects/TGPictureList.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace cli {

namespace {
bool gComplained = false;
} // namespace

bool Complained() { return gComplained; }

bool Complain(QTextStream &err, const QString &subject, const QString &message)
{
    // Each run of line breaks, with the spaces around it, becomes one blank: "bad\n  header" gives
    // "bad header".
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    QString line = message.trimmed();
    line.replace(breaks, QStringLiteral(" "));
    // Names read from a damaged file can hold any byte; a terminal gets none of them raw.
    for (QChar &c : line)
        if (!c.isPrint())
            c = QLatin1Char('?');
    err << "korvanectl: " << subject << ": " << line << Qt::endl;
    gComplained = true;
    return false;
}

int PrintJson(QTextStream &out, const QJsonObject &root)
{
    out << QJsonDocument(root).toJson(QJsonDocument::Indented);
    return 0;
}

bool CheckInputFile(const QString &file, QTextStream &err)
{
    const QFileInfo info(file);
    if (info.isDir())
        return Complain(err, file, QStringLiteral("is a folder, not a file"));
    // A missing name passes here, and the open that follows reports it.
    if (info.exists() && !info.isFile())
        return Complain(err, file, QStringLiteral("is not a plain file"));
    return true;
}

bool ReadInput(const QString &file, QByteArray &bytes, QTextStream &err)
{
    if (!CheckInputFile(file, err))
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return Complain(err, file, f.errorString());
    bytes = f.readAll();
    // The error is checked after readAll, so a read that stops partway fails instead of giving
    // part of the file.
    if (f.error() != QFileDevice::NoError)
        return Complain(err, file, f.errorString());
    return true;
}

bool WriteOutput(const QString &file, const QByteArray &bytes, QTextStream &err)
{
    if (QFileInfo(file).isDir())
        return Complain(err, file, QStringLiteral("is a folder, not a file"));
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return Complain(err, file, f.errorString());
    if (f.write(bytes) != bytes.size()) {
        const QString why = f.errorString();
        // The reason is saved first. cancelWriting then drops the temporary file, so nothing is
        // committed.
        f.cancelWriting();
        return Complain(err, file, why);
    }
    if (!f.commit())
        return Complain(err, file, f.errorString());
    return true;
}

bool LoadKmap(const QString &file, TGObjectList &objects, TMapProperties &props, QImage &thumbnail,
              QTextStream &err)
{
    EditorObjectKinds::RegisterMapClasses();
    QByteArray bytes;
    if (!ReadInput(file, bytes, err))
        return false;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    try {
        if (!MapStream::ReadKmap(buf, TGPictureList::Global(), objects, props, thumbnail))
            return Complain(err, file, QStringLiteral("not a map file"));
    } catch (const EKorvaneError &e) {
        return Complain(err, file, e.Message());
    }
    return true;
}

} // namespace cli
