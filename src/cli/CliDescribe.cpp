/*
 * Builds the JSON objects that dump prints for pictures, map properties and map objects.
 * DescribeObject writes the fields every object has, lets DescribeKind add what the object's
 * concrete kind carries, and then names the data object. DescribePictures calls DescribePicture
 * for each store index, and DescribePicture decodes the stored bytes itself to report format and
 * dimensions.
 */
#include "CliDescribe.h"

#include "editor/TMapProperties.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObgectAbstractData.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGPictureObject.h"
#include "gobjects/TGPolyLine.h"
#include "gobjects/TGTextFrame.h"
#include "gobjects/TGTextObject.h"
#include "hosts/THostObjectLink.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>

namespace cli {

namespace {

QJsonObject DescribePicture(TGPictureList &store, int index)
{
    const QByteArray bytes = store.GetItemStream(index);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Format and image come from a reader over an in-memory copy of the stored bytes. An empty
    // format or a null image becomes JSON null rather than an empty string or zero.
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    QJsonObject o;
    o.insert(QStringLiteral("guid"), store.IdxToGUID(index));
    o.insert(QStringLiteral("format"), format.isEmpty() ? QJsonValue() : QJsonValue(QString::fromLatin1(format)));
    o.insert(QStringLiteral("size"), bytes.size());
    o.insert(QStringLiteral("width"), image.isNull() ? QJsonValue() : QJsonValue(image.width()));
    o.insert(QStringLiteral("height"), image.isNull() ? QJsonValue() : QJsonValue(image.height()));
    // Whether the map can show it: a picture that does not decode is drawn as the
    // placeholder, which a checker of the file wants to hear about.
    const bool decodable = store.IsDecoded(index);
    o.insert(QStringLiteral("decodable"), decodable);
    // decodable is the store's own verdict, not this reader's. With no bytes at all, a fixed text
    // is reported instead of the reader's message.
    if (!decodable)
        o.insert(QStringLiteral("error"), bytes.isEmpty() ? QStringLiteral("no picture bytes") : reader.errorString());
    return o;
}

QJsonArray Rect(const TRect &r)
{
    // Edges go in Left, Top, Right, Bottom order, e.g. [10, 20, 110, 60].
    return QJsonArray{r.Left, r.Top, r.Right, r.Bottom};
}

void InsertIfSet(QJsonObject &o, const char *key, const QString &value)
{
    // Empty texts are left out, so the key appears only on objects that set it.
    if (!value.isEmpty())
        o.insert(QLatin1String(key), value);
}

// What only some kinds have: their texts, their picture, their points.
void DescribeKind(TAbstractGObject *obj, QJsonObject &o)
{
    // The casts are tried in this order and only the first match adds fields. An object of none of
    // these kinds gets no extra keys.
    if (auto *icon = dynamic_cast<TGIconObject *>(obj)) {
        o.insert(QStringLiteral("caption"), icon->Caption());
        o.insert(QStringLiteral("description"), icon->Description());
        o.insert(QStringLiteral("imageGUID"), icon->GUID());
    } else if (auto *text = dynamic_cast<TGTextObject *>(obj)) {
        o.insert(QStringLiteral("caption"), text->Caption());
    } else if (auto *frame = dynamic_cast<TGTextFrame *>(obj)) {
        o.insert(QStringLiteral("caption"), frame->Caption());
    } else if (auto *picture = dynamic_cast<TGPictureObject *>(obj)) {
        o.insert(QStringLiteral("imageGUID"), picture->GUID());
    } else if (auto *line = dynamic_cast<TGPolyLine *>(obj)) {
        // Each point becomes an [x, y] pair, kept in the line's own order.
        QJsonArray points;
        for (const QPoint &p : line->Points())
            points.append(QJsonArray{p.x(), p.y()});
        o.insert(QStringLiteral("points"), points);
    }
}

} // namespace

QJsonArray DescribePictures(TGPictureList &store)
{
    QJsonArray pictures;
    // One entry per store index, in index order. An empty store gives [].
    for (int i = 0; i < store.Count(); ++i)
        pictures.append(DescribePicture(store, i));
    return pictures;
}

QJsonObject DescribeMapProperties(const TMapProperties &p)
{
    QJsonObject o;
    o.insert(QStringLiteral("guid"), p.FGUID);
    o.insert(QStringLiteral("title"), p.FTitle);
    o.insert(QStringLiteral("description"), p.FDescription);
    // The color is written as eight zero-padded lowercase hex digits: 0xff gives "0x000000ff".
    o.insert(QStringLiteral("color"), QStringLiteral("0x%1").arg(p.FColor, 8, 16, QLatin1Char('0')));
    o.insert(QStringLiteral("bgAlpha"), p.FBgAlpha);
    o.insert(QStringLiteral("backgroundGUID"), p.FBackgroundGUID);
    o.insert(QStringLiteral("showGrid"), p.FShowGrid);
    o.insert(QStringLiteral("gridSize"), p.FGridSize);
    o.insert(QStringLiteral("pushSelectedOnTop"), p.FPushSelectedOnTop);
    o.insert(QStringLiteral("autoSize"), p.FAutoSize);
    o.insert(QStringLiteral("readOnly"), p.FReadOnly);
    o.insert(QStringLiteral("isPublished"), p.FIsPublished);
    o.insert(QStringLiteral("updateFilter"), p.FUpdateFilter);
    o.insert(QStringLiteral("owner"), p.FOwner);
    o.insert(QStringLiteral("editTimeStamp"), p.FEditTimeStamp);
    o.insert(QStringLiteral("changeTime"), p.FChangeTime);
    return o;
}

QJsonObject DescribeObject(TAbstractGObject *obj)
{
    QJsonObject o;
    o.insert(QStringLiteral("class"), obj->ClassName());
    const QPoint p = obj->Position();
    o.insert(QStringLiteral("position"), QJsonArray{p.x(), p.y()});
    o.insert(QStringLiteral("bounds"), Rect(obj->GetBoundsRect()));
    o.insert(QStringLiteral("groupID"), obj->GroupID());
    InsertIfSet(o, "menu", obj->Menu());
    InsertIfSet(o, "hint", obj->Hint());
    InsertIfSet(o, "link", obj->Link());
    DescribeKind(obj, o);
    // An object without a data object gets no data key. A host link also reports its address.
    if (TGObgectAbstractData *data = obj->DataObject()) {
        o.insert(QStringLiteral("data"), data->ClassName());
        if (auto *link = dynamic_cast<THostObjectLink *>(data))
            o.insert(QStringLiteral("address"), link->Adress());
    }
    return o;
}

} // namespace cli
