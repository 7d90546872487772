#pragma once
#include "TestSupport.h"
#include "core/StreamIO.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObgectAbstractData.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/THostLinkView.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace shapetest {

// A 32 x 32 (or other) picture: a coloured rounded square with a light disc, so that
// greyed and stretched variants are easy to tell apart.
inline QByteArray PicturePng(const QSize &size = QSize(32, 32), const QColor &color = QColor(40, 120, 220))
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 5, 5);
        p.setBrush(QColor(250, 220, 60));
        p.drawEllipse(QRectF(size.width() / 4.0, size.height() / 4.0, size.width() / 2.0, size.height() / 2.0));
    }
    return testsupport::PngBytes(img);
}

// The process-wide store emptied, with one test picture at index 0.
inline int FreshStoreWithPicture(const QSize &size = QSize(32, 32))
{
    TGPictureList::Global().Clear();
    return TGPictureList::Global().AddOriginalStream(PicturePng(size), QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
}

inline QByteArray Record(TAbstractGObject &obj)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const qint64 n = obj.WriteToStream(buffer);
    EXPECT_EQ(n, bytes.size());
    return bytes;
}

// The bytes a record holds after the base object record of an object without data,
// menu, hint or link (each empty stream string is its length and the FF FE mark).
inline QByteArray Tail(TAbstractGObject &obj)
{
    const int emptyString = 6;
    const int head = 21 + 4 + int(obj.ClassName().size()) + emptyString + 4 + emptyString + emptyString + 4 + 4;
    return Record(obj).mid(head);
}

// Reads a record back through the class registry, as a map reader does.
template <class T>
std::unique_ptr<T> ReadBack(const QByteArray &bytes, qint64 *consumed = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    qint64 btRd = 0;
    std::unique_ptr<TAbstractGObject> obj = TAbstractGObject::CreateFromStreeam(buffer, nullptr, btRd);
    if (consumed)
        *consumed = btRd;
    EXPECT_EQ(btRd, bytes.size());
    auto *typed = dynamic_cast<T *>(obj.get());
    EXPECT_NE(typed, nullptr);
    if (!typed)
        return nullptr;
    obj.release();
    return std::unique_ptr<T>(typed);
}

// A canvas in a dark map colour, so that white text and soft shadows show.
inline QImage Canvas(int w, int h, const QColor &background = QColor(60, 80, 100))
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(background);
    return img;
}

// A host binding that expands "$(name)" and reports whether the node answers.
class TFakeHostLink : public TGObgectAbstractData, public THostLinkView
{
    KORVANE_GCLASS(TFakeHostLink)
public:
    explicit TFakeHostLink(TAbstractGObject *AParent = nullptr) : TGObgectAbstractData(AParent) {}
    bool Online = true;
    QString NodeName = QStringLiteral("node1");
    bool OnLine() const override { return Online; }
    QString Format(const QString &fmtStr) const override
    {
        QString s = fmtStr;
        return s.replace(QStringLiteral("$(name)"), NodeName);
    }
    void SetOnline(bool v)
    {
        Online = v;
        Changed();
    }
};

// A list that records the bounds reports of its objects.
class TBoundsList : public TGObjectList
{
public:
    std::vector<TRect> OldBounds;
    std::vector<TRect> NewBounds;
    void BoundsChanged(TAbstractGObject *Obj, const TRect &, const TRect &Old) override
    {
        OldBounds.push_back(Old);
        NewBounds.push_back(Obj->GetBoundsRect());
    }
};

} // namespace shapetest
