#include "CliSupport.h"

#include "core/EKorvaneError.h"
#include "editor/EditorObjectKinds.h"
#include "editor/MapStream.h"
#include "gobjects/TGPictureList.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace cli {

bool Complain(QTextStream &err, const QString &subject, const QString &message)
{
    err << "korvanectl: " << subject << ": " << message << "\n";
    return false;
}

int PrintJson(QTextStream &out, const QJsonObject &root)
{
    out << QJsonDocument(root).toJson(QJsonDocument::Indented);
    return 0;
}

bool LoadKmap(const QString &file, TGObjectList &objects, TMapProperties &props, QImage &thumbnail,
              QTextStream &err)
{
    EditorObjectKinds::RegisterMapClasses();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return Complain(err, file, f.errorString());
    QByteArray bytes = f.readAll();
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
