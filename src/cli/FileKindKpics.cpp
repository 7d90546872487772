#include "CliSupport.h"
#include "CliVerb.h"

#include "core/EKorvaneError.h"
#include "gobjects/TGPictureList.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

// Picture sets (*.kpics): the picture store's stream as a whole file.
namespace {

// The store's reader accepts anything quietly; here a file that is not a picture set
// is an error the user should see.
bool LoadSet(const QString &file, TGPictureList &store, QTextStream &err)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return cli::Complain(err, file, f.errorString());
    if (f.peek(TGPictureList::StoreMark().size()) != TGPictureList::StoreMark())
        return cli::Complain(err, file, QStringLiteral("not a picture set"));
    f.close();
    store.ReadFromFile(file);
    return true;
}

QJsonObject DescribePicture(TGPictureList &store, int index)
{
    const QByteArray bytes = store.GetItemStream(index);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    QJsonObject o;
    o.insert(QStringLiteral("guid"), store.IdxToGUID(index));
    o.insert(QStringLiteral("format"), format.isEmpty() ? QJsonValue() : QJsonValue(QString::fromLatin1(format)));
    o.insert(QStringLiteral("size"), bytes.size());
    o.insert(QStringLiteral("width"), image.isNull() ? QJsonValue() : QJsonValue(image.width()));
    o.insert(QStringLiteral("height"), image.isNull() ? QJsonValue() : QJsonValue(image.height()));
    return o;
}

int Dump(const QString &file, QTextStream &out, QTextStream &err)
{
    TGPictureList store;
    if (!LoadSet(file, store, err))
        return 1;
    QJsonArray pictures;
    for (int i = 0; i < store.Count(); ++i)
        pictures.append(DescribePicture(store, i));
    QJsonObject root;
    root.insert(QStringLiteral("count"), store.Count());
    root.insert(QStringLiteral("idCounter"), qint64(store.IdCounter()));
    root.insert(QStringLiteral("pictures"), pictures);
    return cli::PrintJson(out, root);
}

int Resave(const QString &in, const QString &outFile, QTextStream &err)
{
    TGPictureList store;
    if (!LoadSet(in, store, err))
        return 1;
    store.WriteToFile(outFile);
    return 0;
}

const cli::Registrar kpicsKind(cli::FileKind{QStringLiteral(".kpics"), Dump, Resave});

} // namespace
