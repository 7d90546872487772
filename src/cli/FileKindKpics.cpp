#include "CliDescribe.h"
#include "CliSupport.h"
#include "CliVerb.h"
#include "PictureStoreCheck.h"

#include "gobjects/TGPictureList.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

// Picture sets (*.kpics): the picture store's stream as a whole file.
namespace {

// The store's reader accepts anything quietly; here a file that is not a whole
// picture set is an error the user should see, and nothing is described or written.
bool LoadSet(const QString &file, TGPictureList &store, QTextStream &err)
{
    QByteArray bytes;
    if (!cli::ReadInput(file, bytes, err))
        return false;
    if (!bytes.startsWith(TGPictureList::StoreMark()))
        return cli::Complain(err, file, QStringLiteral("not a picture set"));
    const cli::TStoreCheck check = cli::CheckPictureStore(bytes, 0);
    if (!check.Ok)
        return cli::Complain(err, file, check.Problem);
    if (check.End != bytes.size())
        return cli::Complain(err, file,
                             QStringLiteral("damaged picture set: %1 unknown bytes after the last picture")
                                 .arg(bytes.size() - check.End));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    store.ReadFromStream(buffer);
    return true;
}

int Dump(const QString &file, QTextStream &out, QTextStream &err)
{
    TGPictureList store;
    if (!LoadSet(file, store, err))
        return cli::kExitFailed;
    QJsonObject root;
    root.insert(QStringLiteral("count"), store.Count());
    root.insert(QStringLiteral("idCounter"), qint64(store.IdCounter()));
    root.insert(QStringLiteral("pictures"), cli::DescribePictures(store));
    return cli::PrintJson(out, root);
}

int Resave(const QString &in, const QString &outFile, QTextStream &err)
{
    TGPictureList store;
    if (!LoadSet(in, store, err))
        return cli::kExitFailed;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    store.WriteToStream(buffer);
    return cli::WriteOutput(outFile, bytes, err) ? 0 : cli::kExitFailed;
}

const cli::Registrar kpicsKind(cli::FileKind{QStringLiteral(".kpics"), Dump, Resave});

} // namespace
