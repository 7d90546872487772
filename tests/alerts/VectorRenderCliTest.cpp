/*
 * Runs the korvanectl program's render command as a child process on a project saved on the fly,
 * and checks the vector files it writes. SaveProject builds a two-map project in memory and writes
 * it to a temporary folder. Map 0 holds a shape and a caption; map 1 is empty. Render passes the
 * project, a map index string and an output path to the program. The SVG test compares the SVG
 * drawn back by Qt with the PNG the same command writes. The PDF test reads the text back with
 * pdftotext, and the last test checks exit codes, error text and that no output file stays behind
 * on failure.
 */
#include "ImageCompare.h"
#include "ProgramRun.h"

#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGShape.h"
#include "gobjects/TGTextObject.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"
#include "project/TProjectMapData.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TRun = testsupport::TProgramRun;

// Runs the binary whose path KORVANECTL_PATH gives at build time. The returned run carries the
// exit code and the captured output and error text that the tests check.
TRun Korvanectl(const QStringList &args) { return testsupport::RunProgram(QStringLiteral(KORVANECTL_PATH), args); }

// The caption is searched for verbatim in the SVG source and in the pdftotext output, so its
// Cyrillic letters must survive both writers intact.
const QString kCaption = QStringLiteral("Серверная 2");

// A shape, a caption and an empty second map, on a coloured background.
QString SaveProject(const QTemporaryDir &dir)
{
    TGPictureList store;
    TProject project(store);
    project.SetMapFactory(TProjectMapData::Create);
    // Saving is told not to make a backup copy beside plan.net in the temporary folder.
    project.SetBackUpOnSave(false);
    auto map = std::make_unique<TProjectMapData>();
    // The shape is created with the map's object list as its list, then handed to that same list
    // by Add, which takes ownership.
    auto shape = std::make_unique<TGShape>(&map->Objects());
    shape->SetPosition(QPoint(30, 20));
    map->Objects().Add(std::move(shape));
    auto text = std::make_unique<TGTextObject>(&map->Objects());
    text->SetCaption(kCaption);
    text->SetPosition(QPoint(40, 120));
    map->Objects().Add(std::move(text));
    // A background colour is set so the background is part of what the PNG/SVG comparison covers.
    map->Props().FColor = 0x00D0F0E0;
    project.AddMap(std::move(map));
    // Map index 1 stays empty; the error test renders it to get the no-objects failure.
    project.AddMap(std::make_unique<TProjectMapData>());
    const QString net = dir.filePath(QStringLiteral("plan.net"));
    TProjectFile::Save(project, net);
    return net;
}

TRun Render(const QString &net, const QString &map, const QString &out)
{
    // Arguments go in the order render, project, map index, -o, output. The .SVG, .pdf and .xyz
    // cases show that the output's extension picks the type.
    return Korvanectl({QStringLiteral("render"), net, map, QStringLiteral("-o"), out});
}

} // namespace

// The SVG drawn back looks like the PNG, and keeps the caption as text.
TEST(VectorRenderCli, SvgLooksLikeThePngAndKeepsItsText)
{
    QTemporaryDir dir;
    const QString net = SaveProject(dir);
    const QString png = dir.filePath(QStringLiteral("plan.png"));
    // The upper-case extension must still select SVG output, so extensions are matched without
    // regard to case.
    const QString svg = dir.filePath(QStringLiteral("plan.SVG"));
    // The PNG is rendered first and is the reference picture.
    ASSERT_EQ(Render(net, QStringLiteral("0"), png).code, 0);
    const TRun run = Render(net, QStringLiteral("0"), svg);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();

    const QImage raster(png);
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    // The viewBox must equal the PNG's pixel rectangle, so that one SVG unit maps to one pixel and
    // the two images line up.
    EXPECT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), raster.size())) << "one unit per pixel";
    // The canvas is a transparent ARGB image the size of the PNG, and the SVG is painted onto it
    // from 0,0.
    QImage drawn(raster.size(), QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter p(&drawn);
    renderer.render(&p, QRectF(QPointF(0, 0), raster.size()));
    // The painter is ended before the image is compared, so all drawing has been applied.
    p.end();
    // Text and curve edges are anti-aliased a little differently by the two paths.
    EXPECT_TRUE(testsupport::MatchesImage(drawn, raster, QStringLiteral("vector_svg"), {48, 0.03}));

    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw SVG source is checked: the caption must appear inside a text element with its own
    // characters, not only as drawn outlines.
    const QString xml = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("<text"))) << "texts stay text";
    EXPECT_TRUE(xml.contains(kCaption));
}

// A PDF page of the map's size whose caption a viewer can select and search.
TEST(VectorRenderCli, PdfHasSelectableText)
{
    QTemporaryDir dir;
    const QString net = SaveProject(dir);
    const QString pdf = dir.filePath(QStringLiteral("plan.pdf"));
    const TRun run = Render(net, QStringLiteral("0"), pdf);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    // With - as the output, pdftotext writes the extracted text to standard output, which ends up
    // in text.out.
    const TRun text = testsupport::RunProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_EQ(text.code, 0) << "pdftotext (poppler-utils) must be installed: " << text.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(kCaption)) << text.out.toStdString();
}

// Nothing to draw, or a type nobody writes: a clear error and no file left behind.
TEST(VectorRenderCli, EmptyMapOrUnknownTypeLeavesNoFile)
{
    QTemporaryDir dir;
    const QString net = SaveProject(dir);
    // Each case gives the map index, the output file name, the expected exit code and a piece of
    // the expected error text.
    struct Case
    {
        const char *Map;
        const char *Out;
        int Code;
        const char *Err;
    } cases[] = {
        {"1", "empty.svg", 1, "the map has no objects"},
        {"1", "empty.pdf", 1, "the map has no objects"},
        {"0", "plan.xyz", 2, "unknown image type"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Out);
        const QString out = dir.filePath(QString::fromLatin1(c.Out));
        // An empty map fails with code 1 for both SVG and PDF; an unknown extension fails with
        // code 2 even on the map that has objects.
        const TRun run = Render(net, QString::fromLatin1(c.Map), out);
        EXPECT_EQ(run.code, c.Code);
        EXPECT_TRUE(run.err.contains(c.Err)) << run.err.toStdString();
        // On failure the output path must not exist. Each name differs from plan.net, so any file
        // found there came from this run.
        EXPECT_FALSE(QFile::exists(out));
    }
}
