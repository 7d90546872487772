#include "CliSupport.h"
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
    TGObjectList objects;
    TMapProperties props;
    QImage thumbnail;
    if (!cli::LoadKmap(in, objects, props, thumbnail, err))
        return 1;
    const QImage picture = TMapRenderer::RenderMapPicture(objects, props, TGPictureList::Global());
    if (picture.isNull()) {
        cli::Complain(err, in, QStringLiteral("the map has no objects"));
        return 1;
    }
    QImageWriter writer(outFile, format);
    if (!writer.write(picture)) {
        cli::Complain(err, outFile, writer.errorString());
        return 1;
    }
    return 0;
}

const cli::Registrar renderVerb(cli::Verb{QStringLiteral("render"),
                                          QStringLiteral("render MAP.kmap -o OUT.png   draw the map as a picture"),
                                          Render});

} // namespace
