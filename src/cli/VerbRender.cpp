#include "CliVerb.h"

#include "core/EKorvaneError.h"
#include "editor/EditorObjectKinds.h"
#include "editor/MapStream.h"
#include "editor/TMapProperties.h"
#include "editor/TMapRenderer.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTextStream>

// render MAP.kmap -o OUT.png: the map picture as the editor exports it, in any image
// format Qt writes, chosen by the output's extension.
namespace {

int Render(const QStringList &args, QTextStream &, QTextStream &err)
{
    if (args.size() != 3 || args[1] != QLatin1String("-o")) {
        err << "usage: korvanectl render MAP.kmap -o OUT.png\n";
        return 2;
    }
    const QString in = args[0];
    const QString outFile = args[2];
    const QByteArray format = QFileInfo(outFile).suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        err << "korvanectl: " << outFile << ": unknown image type \"" << format << "\"\n";
        return 2;
    }
    EditorObjectKinds::RegisterMapClasses();
    QFile f(in);
    if (!f.open(QIODevice::ReadOnly)) {
        err << "korvanectl: " << in << ": " << f.errorString() << "\n";
        return 1;
    }
    QByteArray bytes = f.readAll();
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    TGObjectList objects;
    TMapProperties props;
    QImage thumbnail;
    try {
        if (!MapStream::ReadKmap(buf, TGPictureList::Global(), objects, props, thumbnail)) {
            err << "korvanectl: " << in << ": not a map file\n";
            return 1;
        }
    } catch (const EKorvaneError &e) {
        err << "korvanectl: " << in << ": " << e.Message() << "\n";
        return 1;
    }
    const QImage picture = TMapRenderer::RenderMapPicture(objects, props, TGPictureList::Global());
    if (picture.isNull()) {
        err << "korvanectl: " << in << ": the map has no objects\n";
        return 1;
    }
    QImageWriter writer(outFile, format);
    if (!writer.write(picture)) {
        err << "korvanectl: " << outFile << ": " << writer.errorString() << "\n";
        return 1;
    }
    return 0;
}

const cli::Registrar renderVerb(cli::Verb{QStringLiteral("render"),
                                          QStringLiteral("render MAP.kmap -o OUT.png   draw the map as a picture"),
                                          Render});

} // namespace
