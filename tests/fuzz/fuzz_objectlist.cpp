// Object lists, object records and data records from untrusted bytes: every outcome
// is a list or an EKorvaneError, and what was read writes back and reads again.
#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "editor/EditorObjectKinds.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObgectAbstractData.h"
#include "gobjects/TGObjectList.h"
#include "hosts/THostContainerList.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A subclass with fields of its own, so records with more than the base are reached.
class TFuzzBox : public TAbstractGObject
{
    KORVANE_GCLASS(TFuzzBox)
public:
    explicit TFuzzBox(TGObjectList *p) : TAbstractGObject(p) {}
    TRect FRect;
    TRect GetBoundsRect() override { return FRect; }
    QPoint GetPosition() const override { return FRect.TopLeft(); }
    qint64 WriteToStream(QIODevice &s) override
    {
        qint64 n = TAbstractGObject::WriteToStream(s);
        for (int v : {FRect.Left, FRect.Top, FRect.Right, FRect.Bottom})
            n += StreamIO::WriteInt32(s, v);
        return n;
    }
    qint64 ReadFromStream(QIODevice &s) override
    {
        qint64 n = TAbstractGObject::ReadFromStream(s);
        for (int *v : {&FRect.Left, &FRect.Top, &FRect.Right, &FRect.Bottom})
            n += StreamIO::ReadInt32(s, *v);
        return n;
    }
};

QByteArray WriteList(TGObjectList &list)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // Without states: reading may mark an object for repainting, which is no change.
    list.WriteToStream(buffer, false);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Icons and texts measure themselves with the font database.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    TAbstractGObject::RegisterClass<TFuzzBox>();
    // Every real kind of object and data record, so the seeds' records read through.
    EditorObjectKinds::RegisterMapClasses();
    THostContainerList::Instance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const QByteArray name = TAbstractGObject::ClassNameOfStream(buffer);
        if (buffer.pos() != 0 || name.size() > 255)
            abort();
        TGObgectAbstractData::ClassNameOfStream(buffer);
    }
    TGObjectList list;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        try {
            const qint64 n = list.ReadFromStream(buffer);
            if (n != buffer.pos())
                abort();
        } catch (const EKorvaneError &) {
        }
    }
    // A damaged map is shown as soon as it is read: painting it, selected and in an
    // editor, must neither crash nor hang whatever the record held.
    QImage canvas(32, 32, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    for (int i = 0; i < list.Count(); ++i) {
        TAbstractGObject *obj = list.Items(i);
        obj->GetBoundsRect();
        obj->StartEdit();
        obj->CancelEdit();
        const TGObjectStates states = obj->States();
        obj->PaintTo(painter, QPoint(0, 0));
        obj->SetStates(TGObjectStates({goSelected, goEditorMode}));
        obj->Paint(painter);
        obj->SetStates(states);
    }
    painter.end();
    // What was read writes back and reads again into the same objects.
    QByteArray again = WriteList(list);
    TGObjectList copy;
    QBuffer buffer(&again);
    buffer.open(QIODevice::ReadOnly);
    try {
        copy.ReadFromStream(buffer);
    } catch (const EKorvaneError &e) {
        fprintf(stderr, "written list does not read back: %s\n", e.what());
        abort();
    }
    if (copy.Count() != list.Count())
        abort();
    const QByteArray third = WriteList(copy);
    if (third != again) {
        fprintf(stderr, "second write differs:\n%s\n%s\n", again.toHex(' ').constData(), third.toHex(' ').constData());
        abort();
    }
    return 0;
}
