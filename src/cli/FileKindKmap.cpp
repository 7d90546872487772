#include "CliSupport.h"
#include "CliVerb.h"

#include "core/EKorvaneError.h"
#include "editor/EditorObjectKinds.h"
#include "editor/MapStream.h"
#include "editor/TMapProperties.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObgectAbstractData.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>

// Map files (*.kmap): marker, the pictures the map uses, the map stream.
namespace {

struct TLoadedMap
{
    TGObjectList Objects;
    TMapProperties Props;
    QImage Thumbnail;
};

bool LoadMap(const QString &file, TLoadedMap &map, QTextStream &err)
{
    return cli::LoadKmap(file, map.Objects, map.Props, map.Thumbnail, err);
}

QJsonArray Rect(const TRect &r)
{
    return QJsonArray{r.Left, r.Top, r.Right, r.Bottom};
}

QJsonObject DescribeObject(TAbstractGObject *obj)
{
    QJsonObject o;
    o.insert(QStringLiteral("class"), obj->ClassName());
    const QPoint p = obj->Position();
    o.insert(QStringLiteral("position"), QJsonArray{p.x(), p.y()});
    o.insert(QStringLiteral("bounds"), Rect(obj->GetBoundsRect()));
    o.insert(QStringLiteral("groupID"), obj->GroupID());
    if (!obj->Menu().isEmpty())
        o.insert(QStringLiteral("menu"), obj->Menu());
    if (!obj->Hint().isEmpty())
        o.insert(QStringLiteral("hint"), obj->Hint());
    if (!obj->Link().isEmpty())
        o.insert(QStringLiteral("link"), obj->Link());
    if (obj->DataObject())
        o.insert(QStringLiteral("data"), obj->DataObject()->ClassName());
    return o;
}

int Dump(const QString &file, QTextStream &out, QTextStream &err)
{
    TLoadedMap map;
    if (!LoadMap(file, map, err))
        return 1;
    const TMapProperties &p = map.Props;
    QJsonObject root;
    root.insert(QStringLiteral("guid"), p.FGUID);
    root.insert(QStringLiteral("title"), p.FTitle);
    root.insert(QStringLiteral("description"), p.FDescription);
    root.insert(QStringLiteral("color"), QStringLiteral("0x%1").arg(p.FColor, 8, 16, QLatin1Char('0')));
    root.insert(QStringLiteral("bgAlpha"), p.FBgAlpha);
    root.insert(QStringLiteral("backgroundGUID"), p.FBackgroundGUID);
    root.insert(QStringLiteral("gridSize"), p.FGridSize);
    root.insert(QStringLiteral("pushSelectedOnTop"), p.FPushSelectedOnTop);
    root.insert(QStringLiteral("autoSize"), p.FAutoSize);
    root.insert(QStringLiteral("isPublished"), p.FIsPublished);
    root.insert(QStringLiteral("updateFilter"), p.FUpdateFilter);
    root.insert(QStringLiteral("owner"), p.FOwner);
    root.insert(QStringLiteral("editTimeStamp"), p.FEditTimeStamp);
    root.insert(QStringLiteral("changeTime"), p.FChangeTime);
    QJsonArray pictures;
    for (const QString &g : MapStream::PictureGUIDs(map.Objects, p))
        pictures.append(g);
    root.insert(QStringLiteral("pictures"), pictures);
    QJsonArray objects;
    for (int i = 0; i < map.Objects.Count(); ++i)
        objects.append(DescribeObject(map.Objects.Items(i)));
    root.insert(QStringLiteral("objects"), objects);
    return cli::PrintJson(out, root);
}

int Resave(const QString &in, const QString &outFile, QTextStream &err)
{
    TLoadedMap map;
    if (!LoadMap(in, map, err))
        return 1;
    QSaveFile f(outFile);
    if (!f.open(QIODevice::WriteOnly)) {
        cli::Complain(err, outFile, f.errorString());
        return 1;
    }
    MapStream::WriteKmap(f, TGPictureList::Global(), map.Objects, map.Props, map.Thumbnail);
    if (!f.commit()) {
        cli::Complain(err, outFile, f.errorString());
        return 1;
    }
    return 0;
}

const cli::Registrar kmapKind(cli::FileKind{QStringLiteral(".kmap"), Dump, Resave});

} // namespace
