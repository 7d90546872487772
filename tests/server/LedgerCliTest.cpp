// korvanectl server against a real nodeledger-lite: a map file put and got back.
#ifdef NODELEDGER_LITE

#include "LedgerServer.h"
#include "ProgramRun.h"
#include "TestSupport.h"

#include "editor/MapStream.h"
#include "gobjects/TGPictureList.h"
#include "project/TProjectMapData.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a map file as the command-line tool reads it: a picture store holding one 8×8 solid PNG,
// a map whose background is that picture, a head listing only that picture, then the map stream.
// The map's GUID is returned through Guid. The write flags keep object states, editor state and
// published status out of the file.
QByteArray MapFile(QString &Guid)
{
    TGPictureList store;
    const QString picture = store.IdxToGUID(store.AddOriginalStream(testsupport::SolidPng(8, 8, qRgb(200, 0, 0))));
    TProjectMapData map;
    map.Props().FBackgroundGUID = picture;
    map.Props().FTitle = QStringLiteral("Серверная");
    Guid = map.GUID();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    MapStream::WriteKmapHead(buf, store, {picture});
    map.WriteToStream(buf, gswfNoWriteObjStates | gswfNoChangeEditorState | gswfNoPublished);
    return bytes;
}

// A failed ASSERT here returns only from this helper, so the calling test carries on.
void Write(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

} // namespace

// Runs the command-line tool as a child process against the ledger server. The steps are put,
// list, get, a second put, a wrong password and an unknown command. Exit code 0 marks success, the
// refused login exits with 1 and the unknown command with 2.
TEST(LedgerCliTest, PutThenGetGivesTheSameMapFile)
{
    testsupport::TLedgerServer server(QStringLiteral(NODELEDGER_LITE),
                                      {{QStringLiteral("ivan"), QStringLiteral("pw-ivan")}});
    ASSERT_TRUE(server.IsRunning()) << server.Error().toStdString();
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.kmap")), out = dir.filePath(QStringLiteral("out.kmap"));
    // The good password file ends in a newline, which the tool must drop. The bad file's text must
    // never appear in the error output.
    const QString good = dir.filePath(QStringLiteral("pw")), bad = dir.filePath(QStringLiteral("bad"));
    QString guid;
    const QByteArray original = MapFile(guid);
    Write(in, original);
    Write(good, "pw-ivan\n");
    Write(bad, "wrong");
    const QStringList session{QStringLiteral("server"), QStringLiteral("--url"), server.BaseUrl(),
                              QStringLiteral("--user"), QStringLiteral("ivan"), QStringLiteral("--password-file")};
    // Every run shares the session options; only the password file and the command change.
    const auto run = [&](const QString &Password, const QStringList &Command) {
        return testsupport::RunProgram(QStringLiteral(KORVANECTL_PATH), session + QStringList{Password} + Command);
    };

    testsupport::TProgramRun r = run(good, {QStringLiteral("put"), in});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("guid")).toString(), guid);
    // The first put sends the one picture; the second put below sends none, since the server
    // already holds it.
    EXPECT_EQ(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("picturesSent")).toInt(), 1);

    r = run(good, {QStringLiteral("maps")});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    const QJsonArray maps = QJsonDocument::fromJson(r.out).object().value(QStringLiteral("maps")).toArray();
    ASSERT_EQ(maps.size(), 1);
    EXPECT_EQ(maps.at(0).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Серверная"));
    EXPECT_EQ(maps.at(0).toObject().value(QStringLiteral("owner")).toString(), QStringLiteral("ivan"));

    r = run(good, {QStringLiteral("get"), guid, QStringLiteral("-o"), out});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    QFile got(out);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    // The fetched file must match the uploaded one byte for byte.
    EXPECT_EQ(got.readAll(), original);

    // Published again: the map is replaced under a lock; nothing new to send.
    r = run(good, {QStringLiteral("put"), in});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("picturesSent")).toInt(), 0);

    r = run(bad, {QStringLiteral("maps")});
    EXPECT_EQ(r.code, 1);
    // A refused login must give exactly one line of error output.
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.constData();
    EXPECT_FALSE(r.err.contains("wrong"));
    r = run(good, {QStringLiteral("fetch")});
    EXPECT_EQ(r.code, 2);
}

#endif
