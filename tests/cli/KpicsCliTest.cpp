/*
 * Runs the korvanectl program on a picture-set file built in a temporary directory and checks its
 * JSON dump, its byte-exact resave and its refusal of unreadable input. SetUp writes a set holding
 * two entries under fixed GUIDs: a 7x5 PNG and fifteen bytes that are not a picture. Each test
 * starts the program through testsupport::RunProgram and reads the exit code, stdout and stderr
 * from the returned TProgramRun.
 */
#include "ProgramRun.h"
#include "TestSupport.h"
#include "gobjects/TGPictureList.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TRun = testsupport::TProgramRun;

// The program path comes from the KORVANECTL_PATH macro; out and err hold the raw bytes the
// program wrote.
TRun Korvanectl(const QStringList &args) { return testsupport::RunProgram(QStringLiteral(KORVANECTL_PATH), args); }

QByteArray Png(int w, int h) { return testsupport::SolidPng(w, h, 0xff336699); }

// A file that can't be opened reads as an empty array, so a missing copy fails the comparison with
// the nonempty original rather than throwing.
QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class KpicsCli : public ::testing::Test
{
protected:
    // FDir is a member, so the set lives in a directory that is created before SetUp and removed
    // when the fixture is destroyed after each test.
    void SetUp() override
    {
        TGPictureList store;
        store.AddOriginalStream(Png(7, 5), QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
        // "no picture here" is 15 bytes long, which is the size the dump test expects for this
        // entry.
        store.AddOriginalStream(QByteArray("no picture here"), QStringLiteral("{AAAAAAAA-2222-3333-4444-555555555555}"));
        FSet = FDir.filePath(QStringLiteral("set.kpics"));
        store.WriteToFile(FSet);
    }
    QTemporaryDir FDir;
    QString FSet;
};

} // namespace

// The dump lists entries in the order they were added. For a stream that can't be decoded it still
// reports the byte size but gives width as JSON null.
TEST_F(KpicsCli, DumpDescribesEveryPicture)
{
    const TRun r = Korvanectl({QStringLiteral("dump"), FSet});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    const QJsonObject root = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(root.value(QStringLiteral("count")).toInt(), 2);
    const QJsonArray pictures = root.value(QStringLiteral("pictures")).toArray();
    ASSERT_EQ(pictures.size(), 2);
    const QJsonObject png = pictures[0].toObject();
    EXPECT_EQ(png.value(QStringLiteral("guid")).toString(), QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    EXPECT_EQ(png.value(QStringLiteral("format")).toString(), QStringLiteral("png"));
    // The expected size comes from a fresh Png(7, 5), so this relies on SolidPng returning the
    // same bytes on every call.
    EXPECT_EQ(png.value(QStringLiteral("size")).toInt(), Png(7, 5).size());
    EXPECT_EQ(png.value(QStringLiteral("width")).toInt(), 7);
    EXPECT_EQ(png.value(QStringLiteral("height")).toInt(), 5);
    const QJsonObject broken = pictures[1].toObject();
    EXPECT_EQ(broken.value(QStringLiteral("size")).toInt(), 15);
    EXPECT_TRUE(broken.value(QStringLiteral("width")).isNull());
}

TEST_F(KpicsCli, ResaveGivesBackTheSameBytes)
{
    const QString copy = FDir.filePath(QStringLiteral("copy.kpics"));
    const TRun r = Korvanectl({QStringLiteral("resave"), FSet, copy});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(FileBytes(copy), FileBytes(FSet));
}

TEST_F(KpicsCli, NotAPictureSetIsAnError)
{
    const QString bad = FDir.filePath(QStringLiteral("bad.kpics"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Picture List Stream fraMe");
    }
    // Both a file holding only a short line of text and a path that doesn't exist must end with
    // exit code 1 and some text on stderr.
    for (const QString &file : {bad, FDir.filePath(QStringLiteral("missing.kpics"))}) {
        const TRun r = Korvanectl({QStringLiteral("dump"), file});
        EXPECT_EQ(r.code, 1) << file.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}
