/*
 * Runs the built korvanectl program against map files written by the editor and checks its three
 * commands. Render must give the same pixels as the editor's own normalised bitmap, dump must
 * report the map's guid, title and object classes as JSON, and resave must reproduce the file byte
 * for byte. Damaged files must make both render and dump exit with code 1 and print the matching
 * error. Each test skips when the program has not been built.
 */
#include "ProgramRun.h"
#include "EditorTestSupport.h"

#include "editor/MapStream.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGArc.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPolyLine.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QString Korvanectl()
{
    // The program sits in the build tree, found from the configured binary directory.
    return QString::fromUtf8(KORVANE_BINARY_DIR) + QStringLiteral("/src/cli/korvanectl");
}

QString WorkDir()
{
    const QString dir = QString::fromUtf8(KORVANE_BINARY_DIR) + QStringLiteral("/editor-kmap-cli");
    // The folder is created on every call, so the tests need no setup step; mkpath also succeeds
    // when the folder already exists.
    QDir().mkpath(dir);
    return dir;
}

int RunCtl(const QStringList &args, QByteArray *out = nullptr, QByteArray *err = nullptr)
{
    // Waits up to 30 s; the exit code is returned, and output is copied only to the buffers given.
    const testsupport::TProgramRun run = testsupport::RunProgram(Korvanectl(), args, 30000);
    if (out)
        *out = run.out;
    if (err)
        *err = run.err;
    return run.code;
}

// A map of real objects, saved as a file.
QString SaveSampleMap(TGObjEditor &ed, const QString &name)
{
    // A three-point polyline of width 3 and a two-point arc, added in that order, so the dump
    // lists the arc second.
    auto line = std::make_unique<TGPolyLine>();
    for (QPoint p : {QPoint(20, 20), QPoint(120, 40), QPoint(60, 90)})
        line->AddPoint(p);
    line->SetWidth(3);
    ed.GObjects()->Add(std::move(line));
    auto arc = std::make_unique<TGArc>();
    for (QPoint p : {QPoint(30, 100), QPoint(140, 60)})
        arc->AddPoint(p);
    ed.GObjects()->Add(std::move(arc));
    ed.SetColor(0x00E0F0FF);
    ed.SetTitle(QStringLiteral("Тест"));
    const QString path = WorkDir() + QLatin1Char('/') + name + QStringLiteral(".kmap");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is closed when f goes out of scope, so the bytes are on disk before the path is
    // used.
    f.write(ed.SaveKmap());
    return path;
}

} // namespace

TEST(KmapCli, RenderDumpAndResave)
{
    if (!QFile::exists(Korvanectl()))
        GTEST_SKIP() << "korvanectl is not built";
    auto ed = NewShownEditor(false);
    // The size is set before the map is saved, so the rendered picture and GetObjectsNormBitmap
    // below come from the same map.
    ed->resize(300, 200);
    const QString map = SaveSampleMap(*ed, QStringLiteral("sample"));

    const QString png = WorkDir() + QStringLiteral("/sample.png");
    QFile::remove(png);
    ASSERT_EQ(RunCtl({QStringLiteral("render"), map, QStringLiteral("-o"), png}), 0);
    QImage rendered(png);
    ASSERT_FALSE(rendered.isNull());
    // The PNG is converted to ARGB32 so the comparison is between pixels, not between image
    // formats.
    EXPECT_EQ(rendered.convertToFormat(QImage::Format_ARGB32), ed->GetObjectsNormBitmap());

    QByteArray json;
    ASSERT_EQ(RunCtl({QStringLiteral("dump"), map}, &json), 0);
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(root.value(QStringLiteral("guid")).toString(), ed->GUID());
    EXPECT_EQ(root.value(QStringLiteral("title")).toString(), QStringLiteral("Тест"));
    const QJsonArray objects = root.value(QStringLiteral("objects")).toArray();
    ASSERT_EQ(objects.size(), 2);
    EXPECT_EQ(objects[1].toObject().value(QStringLiteral("class")).toString(), QStringLiteral("TGArc"));

    const QString again = WorkDir() + QStringLiteral("/again.kmap");
    ASSERT_EQ(RunCtl({QStringLiteral("resave"), map, again}), 0);
    QFile a(map), b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // Resave must not alter a single byte.
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST(KmapCli, DamagedFilesAreReportedNotRendered)
{
    if (!QFile::exists(Korvanectl()))
        GTEST_SKIP() << "korvanectl is not built";
    auto ed = NewShownEditor(false);
    const QString map = SaveSampleMap(*ed, QStringLiteral("damaged-source"));
    QFile f(map);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    struct Case
    {
        QByteArray content;
        const char *message;
    };
    // A thumbnail height of INT_MIN has no magnitude in 32 bits.
    QByteArray lowestHeight = bytes;
    // The search for "BM" starts past the file marker, so it finds the thumbnail; offset 22 in a
    // BMP is the signed height, and the little-endian bytes 00 00 00 80 make it INT_MIN.
    lowestHeight.replace(bytes.indexOf("BM", MapStream::KmapMarker().size()) + 22, 4, QByteArray("\x00\x00\x00\x80", 4));
    // Three damages: the last 3 bytes cut off, text that is not a map, and the impossible
    // thumbnail height, each paired with the message stderr must contain.
    for (const Case &c : {Case{bytes.left(bytes.size() - 3), "Неожиданный конец потока схемы."},
                          Case{QByteArray("hello"), "not a map file"},
                          Case{lowestHeight, "Неверный формат эскиза схемы."}}) {
        const QString bad = WorkDir() + QStringLiteral("/bad.kmap");
        QFile out(bad);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        // Both render and dump are tried on each damaged file, and both must exit with code 1.
        for (const QStringList &args : {QStringList{QStringLiteral("render"), bad, QStringLiteral("-o"),
                                                    WorkDir() + QStringLiteral("/bad.png")},
                                        QStringList{QStringLiteral("dump"), bad}}) {
            QByteArray err;
            EXPECT_EQ(RunCtl(args, nullptr, &err), 1) << c.message << " " << args[0].toStdString();
            EXPECT_TRUE(QString::fromUtf8(err).contains(QString::fromUtf8(c.message))) << err.constData();
        }
    }
}
