#include "CliDescribe.h"
#include "CliSupport.h"
#include "CliVerb.h"
#include "PictureStoreCheck.h"

#include "core/EKorvaneError.h"
#include "editor/MapStream.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "project/TProjectMapData.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

// Map files (*.kmap): marker, the pictures the map uses, the map stream. Read here as
// stored, not as a map opens in the window: the pictures the file carries, the
// preview's own bytes and every property as it stands, so resave gives the file back.
namespace {

struct TLoadedMap
{
    TGPictureList Pictures;
    TProjectMapData Map;
};

bool LoadMap(const QString &file, TLoadedMap &loaded, QTextStream &err)
{
    QByteArray bytes;
    if (!cli::ReadInput(file, bytes, err))
        return false;
    const QByteArray marker = MapStream::KmapMarker();
    if (!bytes.startsWith(marker))
        return cli::Complain(err, file, QStringLiteral("not a map file"));
    const cli::TStoreCheck check = cli::CheckPictureStore(bytes, marker.size());
    if (!check.Ok)
        return cli::Complain(err, file, check.Problem);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    buf.seek(marker.size());
    try {
        loaded.Pictures.ReadFromStream(buf);
        // Objects measure and draw with the process-wide store, as in the window.
        for (int i = 0; i < loaded.Pictures.Count(); ++i)
            TGPictureList::Global().AddOriginalStream(loaded.Pictures.GetItemStream(i), loaded.Pictures.IdxToGUID(i));
        loaded.Map.ReadFromStream(buf);
    } catch (const EKorvaneError &e) {
        return cli::Complain(err, file, e.Message());
    }
    if (!buf.atEnd())
        return cli::Complain(err, file,
                             QStringLiteral("damaged map file: %1 unknown bytes after the map").arg(buf.bytesAvailable()));
    return true;
}

int Dump(const QString &file, QTextStream &out, QTextStream &err)
{
    TLoadedMap loaded;
    if (!LoadMap(file, loaded, err))
        return cli::kExitFailed;
    QJsonObject root = cli::DescribeMapProperties(loaded.Map.Props());
    root.insert(QStringLiteral("pictureIdCounter"), qint64(loaded.Pictures.IdCounter()));
    root.insert(QStringLiteral("pictures"), cli::DescribePictures(loaded.Pictures));
    QJsonArray objects;
    TGObjectList &list = loaded.Map.Objects();
    for (int i = 0; i < list.Count(); ++i)
        objects.append(cli::DescribeObject(list.Items(i)));
    root.insert(QStringLiteral("objects"), objects);
    return cli::PrintJson(out, root);
}

int Resave(const QString &in, const QString &outFile, QTextStream &err)
{
    TLoadedMap loaded;
    if (!LoadMap(in, loaded, err))
        return cli::kExitFailed;
    QByteArray bytes = MapStream::KmapMarker();
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly | QIODevice::Append);
    loaded.Pictures.WriteToStream(buf);
    // Object states are the editor's run-time marks (a read object may already ask to
    // be repainted): a map file holds none. The published flag goes back as read.
    loaded.Map.WriteToStream(buf, gswfNoWriteObjStates | gswfNoChangeEditorState);
    return cli::WriteOutput(outFile, bytes, err) ? 0 : cli::kExitFailed;
}

const cli::Registrar kmapKind(cli::FileKind{QStringLiteral(".kmap"), Dump, Resave});

} // namespace
