#include "CliSupport.h"
#include "CliVerb.h"

#include "core/EKorvaneError.h"
#include "editor/EditorObjectKinds.h"
#include "alerts/MapVectorExport.h"
#include "editor/MapStream.h"
#include "editor/TMapProperties.h"
#include "editor/TMapRenderer.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"
#include "project/TProjectMapData.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTextStream>

// render MAP.kmap -o OUT.png, or render PROJECT.net MAP -o OUT.png with MAP the map's
// index (from 0, in the order dump lists them) or its GUID: the map picture as the
// editor exports it, in any image format Qt writes, chosen by the output's extension;
// OUT.svg and OUT.pdf give a vector drawing with the texts kept as text.
namespace {

const char *const kUsage = "usage: korvanectl render MAP.kmap -o OUT.png\n"
                           "       korvanectl render PROJECT.net INDEX|GUID -o OUT.png\n";

bool IsProject(const QString &file)
{
    return file.endsWith(QLatin1String(".net"), Qt::CaseInsensitive);
}

// The GUID as maps keep it, braces and case aside.
QString BareGuid(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('{')) && text.endsWith(QLatin1Char('}')))
        text = text.mid(1, text.size() - 2);
    return text.toLower();
}

// The map the user named, or -1 after telling why not.
int MapIndex(const TProject &project, const QString &file, const QString &which, QTextStream &err)
{
    bool isNumber = false;
    const int index = which.toInt(&isNumber);
    if (isNumber) {
        if (index >= 0 && index < project.MapCount())
            return index;
        cli::Complain(err, file,
                      QStringLiteral("no map %1: the project holds %2 maps").arg(which).arg(project.MapCount()));
        return -1;
    }
    for (int i = 0; i < project.MapCount(); ++i)
        if (BareGuid(project.Maps(i)->GUID()) == BareGuid(which))
            return i;
    cli::Complain(err, file, QStringLiteral("no map with the GUID %1").arg(which));
    return -1;
}

// The picture shows the map as a viewer sees it, whatever mode it was saved in:
// no grid, selected objects in their own place.
QImage ViewerPicture(TGObjectList &Objects, TMapProperties Props, TGPictureList &Pictures)
{
    Props.FReadOnly = true;
    Props.FShowGrid = false;
    return TMapRenderer::RenderMapPicture(Objects, Props, Pictures);
}

// Writes the map to a picture file, or to a vector drawing for .svg and .pdf.
int WriteMap(TGObjectList &Objects, const TMapProperties &Props, TGPictureList &Pictures, const QString &in,
             const QString &outFile, QTextStream &err)
{
    if (MapVectorExport::IsVectorFile(outFile)) {
        const QString problem = MapVectorExport::Write(outFile, Objects, Props, Pictures);
        if (problem.isEmpty())
            return 0;
        cli::Complain(err, problem == QLatin1String("the map has no objects") ? in : outFile, problem);
        return 1;
    }
    const QImage picture = ViewerPicture(Objects, Props, Pictures);
    if (picture.isNull()) {
        cli::Complain(err, in, QStringLiteral("the map has no objects"));
        return 1;
    }
    // Encoded in memory first: a picture that cannot be encoded leaves no file behind.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QFileInfo(outFile).suffix().toLower().toLatin1());
    if (!writer.write(picture)) {
        cli::Complain(err, outFile, writer.errorString());
        return 1;
    }
    return cli::WriteOutput(outFile, encoded, err) ? 0 : 1;
}

int Render(const QStringList &args, QTextStream &, QTextStream &err)
{
    const bool project = !args.isEmpty() && IsProject(args[0]);
    const int outAt = project ? 2 : 1;
    if (args.size() != outAt + 2 || args[outAt] != QLatin1String("-o")) {
        err << kUsage;
        return 2;
    }
    const QString in = args[0];
    const QString outFile = args[outAt + 1];
    const QByteArray format = QFileInfo(outFile).suffix().toLower().toLatin1();
    if (!MapVectorExport::IsVectorFile(outFile) && !QImageWriter::supportedImageFormats().contains(format)) {
        err << "korvanectl: " << outFile << ": unknown image type \"" << format << "\"\n";
        return 2;
    }
    if (project) {
        if (!cli::CheckInputFile(in, err))
            return 1;
        EditorObjectKinds::RegisterMapClasses();
        TProject net(TGPictureList::Global());
        net.SetMapFactory(TProjectMapData::Create);
        const TProjectFile::TOpenResult r = TProjectFile::Open(in, net);
        if (!r.Ok)
            return cli::Complain(err, in, r.Message), 1;
        const int index = MapIndex(net, in, args[1], err);
        if (index < 0)
            return 1;
        auto *map = static_cast<TProjectMapData *>(net.Maps(index));
        return WriteMap(map->Objects(), map->Props(), net.Pictures(), in, outFile, err);
    }
    TGObjectList objects;
    TMapProperties props;
    QImage thumbnail;
    if (!cli::LoadKmap(in, objects, props, thumbnail, err))
        return 1;
    return WriteMap(objects, props, TGPictureList::Global(), in, outFile, err);
}

const cli::Registrar renderVerb(cli::Verb{
    QStringLiteral("render"),
    QStringLiteral("render MAP.kmap -o OUT.png|OUT.svg|OUT.pdf   draw the map as a picture or a vector drawing\n"
                   "  render PROJECT.net INDEX|GUID -o OUT.png   draw one map of a project (INDEX from 0)"),
    Render});

} // namespace
