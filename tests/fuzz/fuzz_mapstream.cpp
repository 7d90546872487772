// The map stream reader and the *.kmap head over arbitrary bytes: every outcome is a
// map or an EKorvaneError, never a crash, a hang or a runaway allocation.
#include "core/EKorvaneError.h"
#include "editor/EditorObjectKinds.h"
#include "editor/MapStream.h"
#include "editor/TMapProperties.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "hosts/THostContainerList.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>

namespace {

void EnsureApp()
{
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_mapstream";
        static char *argv[] = {name, nullptr};
        auto *a = new QGuiApplication(argc, argv);
        EditorObjectKinds::RegisterMapClasses();
        THostContainerList::Instance(); // the host links objects carry
        return a;
    }();
    (void)app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureApp();
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    TGObjectList objects;
    TMapProperties props;
    QImage thumb;
    TGPictureList pictures;
    try {
        if (bytes.startsWith(MapStream::KmapMarker()))
            MapStream::ReadKmap(buf, pictures, objects, props, thumb);
        else
            MapStream::Read(buf, thumb, objects, props);
        for (int i = 0; i < objects.Count(); ++i)
            objects.Items(i)->GetBoundsRect();
    } catch (const EKorvaneError &) {
    }
    return 0;
}
