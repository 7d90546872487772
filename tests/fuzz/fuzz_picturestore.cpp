// Picture stores (and *.kpics files) from untrusted bytes, with every picture decoded,
// greyed and drawn: no crash, no unbounded allocation, and what was read writes back.
#include "gobjects/TGPictureList.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The offscreen platform must be chosen before the application exists, so pictures can be
    // drawn without a display; the static application then lives across every input.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TGPictureList store;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const qint64 n = store.ReadFromStream(buffer);
        // A reader whose reported byte count differs from what it actually consumed aborts the
        // run.
        if (n != buffer.pos())
            abort();
    }
    QImage canvas(16, 16, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // Starting at -1 also passes an index below the first picture, and the bound of eight keeps
    // each input's drawing time small.
    for (int i = -1; i < store.Count() && i < 8; ++i) {
        store.Items(i);
        store.DisableItems(i);
        store.Draw(painter, TRect(0, 0, 16, 16), i, doProp | doStreach);
        store.Draw(painter, TRect(1, 1, 15, 9), i, doDisabled | doProp | doNoZoom);
        store.Tile(painter, TRect(0, 0, 16, 16), i);
    }
    painter.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    store.WriteToStream(buffer);
    TGPictureList copy;
    // Closing and reopening the same buffer read-only rewinds it to the start of what was just
    // written.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    copy.ReadFromStream(buffer);
    // The copy must hold as many pictures, with the same full stream size, as the store it was
    // written from.
    if (copy.Count() != store.Count() || copy.FullStreamSize() != store.FullStreamSize())
        abort();
    return 0;
}
