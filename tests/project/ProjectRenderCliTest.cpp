/*
 * Runs "korvanectl render" against saved projects and checks its exit codes, error texts and the
 * PNG files it writes. A map can be chosen by index or by GUID, with or without braces and in any
 * letter case. Empty maps, indexes out of range, unknown GUIDs, missing arguments and files that
 * are not projects are all refused. Maps differ in width, so picture width shows which map was
 * drawn. A map saved in edit mode with its grid showing must be drawn like the same map saved
 * read-only without a grid.
 */
#include "ProgramRun.h"
#include "TestSupport.h"

#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGShape.h"
#include "gobjects/TGTextObject.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"
#include "project/TProjectMapData.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using TRun = testsupport::TProgramRun;

// Runs the tool at KORVANECTL_PATH and returns its exit code and standard error for the checks.
TRun Korvanectl(const QStringList &args) { return testsupport::RunProgram(QStringLiteral(KORVANECTL_PATH), args); }

// Two maps of different sizes, so each picture tells which map it shows.
QStringList SaveTwoMaps(const QString &file)
{
    TGPictureList store;
    TProject project(store);
    project.SetMapFactory(TProjectMapData::Create);
    project.SetBackUpOnSave(false);
    QStringList guids;
    for (int m = 0; m < 2; ++m) {
        auto map = std::make_unique<TProjectMapData>();
        // Map m gets m + 1 shapes; the second shape of map 1 sits 300 px further right, which
        // makes that map the wider one.
        for (int i = 0; i <= m; ++i) {
            auto shape = std::make_unique<TGShape>(&map->Objects());
            shape->SetPosition(QPoint(10 + 300 * i, 10));
            map->Objects().Add(std::move(shape));
        }
        auto text = std::make_unique<TGTextObject>(&map->Objects());
        text->SetCaption(QStringLiteral("Этаж %1").arg(m + 1));
        text->SetPosition(QPoint(20, 90));
        map->Objects().Add(std::move(text));
        guids << map->GUID();
        project.AddMap(std::move(map));
    }
    // A third map with no objects, which the tool must refuse to render.
    project.AddMap(std::make_unique<TProjectMapData>()); // an empty map
    guids << project.Maps(2)->GUID();
    TProjectFile::Save(project, file);
    // Returns the GUIDs of all three maps in order.
    return guids;
}

} // namespace

TEST(ProjectRenderCli, MapOfAProjectByIndexOrGuid)
{
    QTemporaryDir dir;
    const QString net = dir.filePath(QStringLiteral("plant.net"));
    const QStringList guids = SaveTwoMaps(net);
    // Drops the braces and uppercases the GUID, to show matching ignores both.
    const QString bare = guids[1].mid(1, guids[1].size() - 2).toUpper();
    ASSERT_TRUE(guids[1].startsWith(QLatin1Char('{'))) << guids[1].toStdString();

    struct Case
    {
        const char *What;
        QStringList Args; // after "render"; OUT stands for the output file
        int Code;
        // Used as a slot in widths, not as pixels: cases with the same value must give pictures of
        // the same width, and 0 means no picture may appear.
        int Width; // of the picture written, 0 for none
        const char *Err;
    } cases[] = {
        {"first map by index", {net, "0", "-o", "OUT"}, 0, 1, ""},
        {"second map by index", {net, "1", "-o", "OUT"}, 0, 2, ""},
        {"second map by GUID", {net, guids[1], "-o", "OUT"}, 0, 2, ""},
        {"GUID without braces, other case", {net, bare, "-o", "OUT"}, 0, 2, ""},
        {"empty map", {net, "2", "-o", "OUT"}, 1, 0, "the map has no objects"},
        {"index past the end", {net, "3", "-o", "OUT"}, 1, 0, "no map 3: the project holds 3 maps"},
        {"negative index", {net, "-1", "-o", "OUT"}, 1, 0, "no map -1"},
        {"unknown GUID", {net, "{00000000-0000-0000-0000-000000000000}", "-o", "OUT"}, 1, 0, "no map with the GUID"},
        {"no map named", {net, "-o", "OUT"}, 2, 0, "usage"},
        {"no output", {net, "0"}, 2, 0, "usage"},
        {"missing file", {dir.filePath("none.net"), "0", "-o", "OUT"}, 1, 0, "Файл не найден"},
    };
    // Slot 0 is never used; slots 1 and 2 keep the width first seen for each map.
    int widths[3] = {0, 0, 0};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        const QString out = dir.filePath(QStringLiteral("out.png"));
        QFile::remove(out);
        QStringList args{QStringLiteral("render")};
        for (const QString &a : c.Args)
            args << (a == QLatin1String("OUT") ? out : a);
        const TRun run = Korvanectl(args);
        // Code 0 is success, 1 a failure at run time, 2 a usage error.
        EXPECT_EQ(run.code, c.Code) << run.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(c.Err))) << run.err.toStdString();
        const QImage picture(out);
        // A picture must appear exactly when one is expected, and never on failure.
        EXPECT_EQ(picture.isNull(), c.Width == 0);
        if (c.Width) {
            // The first picture of a slot sets its width; later pictures of the same map must
            // match it.
            if (widths[c.Width])
                EXPECT_EQ(picture.width(), widths[c.Width]) << "the same map gives the same picture";
            widths[c.Width] = picture.width();
        }
    }
    // The gap over 150 px follows from the shape placed 300 px to the right on the second map.
    EXPECT_GT(widths[2], widths[1] + 150) << "the second map is the wider one";

    QFile junk(dir.filePath(QStringLiteral("junk.net")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a project at all");
    junk.close();
    const TRun run = Korvanectl({QStringLiteral("render"), junk.fileName(), QStringLiteral("0"), QStringLiteral("-o"),
                                 dir.filePath(QStringLiteral("j.png"))});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(TProject::NotAProjectMessage())) << run.err.toStdString();
}

// A map saved while it was being edited with its grid on is drawn as a viewer sees it.
TEST(ProjectRenderCli, MapSavedInEditModeIsDrawnWithoutItsGrid)
{
    QTemporaryDir dir;
    TGPictureList store;
    TProject project(store);
    project.SetMapFactory(TProjectMapData::Create);
    project.SetBackUpOnSave(false);
    for (const bool editing : {true, false}) {
        auto map = std::make_unique<TProjectMapData>();
        auto shape = std::make_unique<TGShape>(&map->Objects());
        shape->SetPosition(QPoint(40, 40));
        map->Objects().Add(std::move(shape));
        // The first map is saved editable with its grid on, the second read-only with the grid
        // off; both hold one shape at the same place.
        map->Props().FReadOnly = !editing;
        map->Props().FShowGrid = editing;
        map->Props().FGridSize = 8;
        project.AddMap(std::move(map));
    }
    const QString net = dir.filePath(QStringLiteral("grid.net"));
    TProjectFile::Save(project, net);

    QImage pictures[2];
    for (int i = 0; i < 2; ++i) {
        const QString out = dir.filePath(QStringLiteral("map%1.png").arg(i));
        const TRun run = Korvanectl({QStringLiteral("render"), net, QString::number(i), QStringLiteral("-o"), out});
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        pictures[i] = QImage(out);
    }
    ASSERT_FALSE(pictures[0].isNull());
    // Equal images show the grid of the edit-mode map is not drawn.
    EXPECT_EQ(pictures[0], pictures[1]);
}
