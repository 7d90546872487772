/*
 * Tests the client side of the map server protocol piece by piece. It covers address completion
 * and transport classes, the URL-encoded property text of a map record, and status-line and
 * archive rules for replies. It also covers how TNLServerActions reads broken, slow, oversized or
 * foreign replies from a HostileHttpServer. Each action test starts a server with a script, builds
 * a Client whose TNLServerHttp uses the short QuickLimits, calls one action, and checks the
 * TActionResult's Ok flag, code and message.
 */
#include "HostileHttpServer.h"
#include "ZipBytes.h"

#include "core/TValueList.h"
#include "server/ServerAddress.h"
#include "server/ServerReply.h"
#include "server/TNLServerActions.h"
#include "server/TNLServerHttp.h"
#include "server/TNLServerMapData.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Small caps make limit cases trip fast. A 700 ms stall or 2.5 s in total ends a request, and the
// 4096-byte picture cap lets a 5000-byte reply be refused.
TServerLimits QuickLimits()
{
    TServerLimits l;
    l.MaxReplyBytes = 1 << 20;
    l.MaxInflatedBytes = 64 * 1024;
    l.MaxPictureBytes = 4096;
    l.StallTimeoutMs = 700;
    l.TotalTimeoutMs = 2500;
    return l;
}

struct Client
{
    // Http is declared before Actions, so it is already constructed when Actions is built from it.
    // Swapping the field order would hand Actions an unconstructed object.
    explicit Client(const QString &Base, const TServerLimits &Limits = QuickLimits()) : Http(Limits), Actions(Http)
    {
        Http.SetBase(Base);
    }
    TNLServerHttp Http;
    TNLServerActions Actions;
};

// Puts the payload after the status line, so Ok("x") gives the body "server_status_ok\r\nx".
QByteArray Ok(const QByteArray &Payload = {}) { return HostileHttpServer::Reply("server_status_ok\r\n" + Payload); }

} // namespace

TEST(ServerAddressTest, TypedAddressesAreCompletedAndKeepTheirScheme)
{
    const struct
    {
        const char *typed;
        const char *base;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"nl.example/tools", "https://nl.example/tools/"},
        {"HTTP://nl.example/", "HTTP://nl.example/"},
        {"hTTp://nl.example/x", "hTTp://nl.example/x/"},
        {"https://nl.example", "https://nl.example/"},
        {"https://nl.example/", "https://nl.example/"},
        {"ftp://nl.example/", "ftp://nl.example/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServerAddress::Normalize(QString::fromUtf8(c.typed)), QString::fromUtf8(c.base)) << c.typed;
}

TEST(ServerAddressTest, PlainHttpOnlyToThisMachine)
{
    const struct
    {
        const char *base;
        ServerAddress::TTransport transport;
    } cases[] = {
        {"https://nl.example/", ServerAddress::ttSecure},
        {"http://127.0.0.1:8080/", ServerAddress::ttLoopback},
        {"http://127.1.2.3/", ServerAddress::ttLoopback},
        {"http://[::1]:80/", ServerAddress::ttLoopback},
        {"http://localhost/", ServerAddress::ttLoopback},
        {"http://nl.example/", ServerAddress::ttPlainRemote},
        {"http://10.0.0.1/", ServerAddress::ttPlainRemote},
        {"http://127.0.0.1.nl.example/", ServerAddress::ttPlainRemote},
        {"ftp://nl.example/", ServerAddress::ttUnusable},
        {"https:///", ServerAddress::ttUnusable},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServerAddress::Transport(QString::fromUtf8(c.base)), c.transport) << c.base;
}

TEST(ServerMapDataTest, PropertyTextHasElevenLinesInOrderAndReadsBack)
{
    TNLServerMapData m;
    m.SetGUID(QStringLiteral("{A1}"));
    m.SetTitle(QStringLiteral("Этаж 2 / serv"));
    m.SetDescription(QStringLiteral("a b"));
    m.SetOwner(QStringLiteral("ivan"));
    m.SetEditTimeStamp(QStringLiteral("17"));
    m.SetChangeTime(QStringLiteral("2026-12-16 10:00"));
    m.SetRes({QStringLiteral("{P1}"), QStringLiteral("{P2}")});
    m.SetCanRead({QStringLiteral("~All~")});
    m.SetCanWrite({QStringLiteral("ivan")});
    m.SetFullRights({QStringLiteral("ivan"), QStringLiteral("olga")});
    m.SetForceToAll(true);
    m.SetFullData("map");
    // The expected text is eleven CRLF-terminated key=value lines in fixed order, with values
    // URL-encoded and spaces as plus. Each list item carries an encoded CRLF after it, and the
    // stream itself is left out.
    const QByteArray text = m.UrlEncodedIni();
    EXPECT_EQ(text,
              "GUID=%7BA1%7D\r\nTitle=%D0%AD%D1%82%D0%B0%D0%B6+2+%2F+serv\r\nDescription=a+b\r\nOwner=ivan\r\n"
              "EditTimeStamp=17\r\nRes=%7BP1%7D%0D%0A%7BP2%7D%0D%0A\r\nCanRead=%7EAll%7E%0D%0A\r\n"
              "CanWrite=ivan%0D%0A\r\nFullRights=ivan%0D%0Aolga%0D%0A\r\nChangeTime=2026%2D12%2D16+10%3A00\r\n"
              "ForceToAll=1\r\n");
    TNLServerMapData back;
    // The old stream shows that SetUrlEncodedIni clears FullData rather than keeping it.
    back.SetFullData("old");
    back.SetUrlEncodedIni(text);
    EXPECT_TRUE(back.IsEqueval(m));
    EXPECT_EQ(back.CanWrite(), m.CanWrite());
    EXPECT_EQ(back.ChangeTime(), m.ChangeTime());
    EXPECT_TRUE(back.ForceToAll());
    EXPECT_TRUE(back.FullData().isEmpty());

    // The write list, change time and mandatory flag do not make two records differ.
    back.SetCanWrite({});
    back.SetChangeTime(QString());
    back.SetForceToAll(false);
    EXPECT_TRUE(back.IsEqueval(m));
    // Res does count: dropping one picture makes the records unequal.
    back.SetRes({QStringLiteral("{P1}")});
    EXPECT_FALSE(back.IsEqueval(m));

    TNLServerMapData empty = m;
    // Parsing empty text resets every field, so nothing of the copied record survives.
    empty.SetUrlEncodedIni(QByteArray());
    EXPECT_TRUE(empty.GUID().isEmpty());
    EXPECT_TRUE(empty.FullRights().isEmpty());
    EXPECT_FALSE(empty.ForceToAll());
}

TEST(ServerMapDataTest, RightsFollowOwnerListsAndEveryone)
{
    TNLServerMapData m;
    m.SetOwner(QStringLiteral("ivan"));
    m.SetFullRights({QStringLiteral("olga")});
    // The ~All~ entry grants write to anyone, yet property changes stay with the owner and the
    // full-rights list. An empty user name gets neither right.
    m.SetCanWrite({QStringLiteral("~All~")});
    EXPECT_TRUE(m.MayChangeProperties(QStringLiteral("ivan")));
    EXPECT_TRUE(m.MayChangeProperties(QStringLiteral("olga")));
    EXPECT_FALSE(m.MayChangeProperties(QStringLiteral("petr")));
    EXPECT_FALSE(m.MayChangeProperties(QString()));
    EXPECT_TRUE(m.MayWrite(QStringLiteral("petr")));
}

TEST(ServerReplyTest, StatusLineAndBinaryRules)
{
    QStringList payload;
    // The status word may have whitespace around it, and lines may end in CRLF or LF. The payload
    // is the lines after the status word.
    EXPECT_TRUE(ServerReply::IsOk(ServerReply::Lines("  server_status_ok  \r\na=1\nb=2\r\n"), &payload));
    EXPECT_EQ(payload, (QStringList{QStringLiteral("a=1"), QStringLiteral("b=2")}));
    EXPECT_TRUE(ServerReply::IsOk(ServerReply::Lines("\n\t server_status_ok\t")));
    // The word must be exact lower case and must stand alone on its line.
    EXPECT_FALSE(ServerReply::IsOk(ServerReply::Lines("Server_Status_OK\r\na=1")));
    EXPECT_FALSE(ServerReply::IsOk(ServerReply::Lines("")));
    EXPECT_FALSE(ServerReply::IsOk(ServerReply::Lines("x server_status_ok")));

    // Binary replies need at least 19 bytes: 10 and 18 fail, 19 passes. A body starting with the
    // error marker fails whatever its length.
    EXPECT_FALSE(ServerReply::BinaryOk("0123456789"));
    EXPECT_FALSE(ServerReply::BinaryOk("012345678901234567"));
    EXPECT_TRUE(ServerReply::BinaryOk("0123456789012345678"));
    EXPECT_FALSE(ServerReply::BinaryOk("server_status_error: no such map"));
}

TEST(ServerReplyTest, GenericRepliesUnpackOnlyOneEntryArchives)
{
    // The cap on inflated size is 64 KiB.
    const qint64 cap = 1 << 16;
    EXPECT_EQ(ServerReply::GenericLines(ZipBytes({{"r.txt", "server_status_ok\r\nx=1"}}), cap),
              (QStringList{QStringLiteral("server_status_ok"), QStringLiteral("x=1")}));
    // Two entries: the body is read as text and fails the status test.
    const QStringList two = ServerReply::GenericLines(ZipBytes({{"a", "server_status_ok"}, {"b", "y"}}), cap);
    EXPECT_FALSE(ServerReply::IsOk(two));
    // A bomb: a few KiB that inflate past the cap are refused, not inflated.
    const QByteArray bomb = ZipBytes({{"b", QByteArray(4 << 20, '0')}});
    // Guards the premise: the archive itself is under the cap, so a refusal can only come from its
    // inflated size.
    ASSERT_LT(bomb.size(), 64 * 1024);
    const QStringList refused = ServerReply::GenericLines(bomb, cap);
    EXPECT_FALSE(ServerReply::IsOk(refused));
    // The refused reply comes back as one line that fails the status check.
    EXPECT_EQ(refused.size(), 1);
    // "PK" that is no archive is just text.
    EXPECT_EQ(ServerReply::GenericLines("PK is not zip", cap), QStringList{QStringLiteral("PK is not zip")});
}

// How each action reads what a hostile or broken peer sends.
TEST(ServerActionsTest, HostileRepliesAreClassified)
{
    // Selects which action call each case makes.
    enum Act { Text, Binary, Upload };
    const struct
    {
        const char *name;
        Act act;
        HostileHttpServer::Script script;
        bool ok;
        // code and messagePart are checked only when ok is false.
        TServerError code;
        // An empty messagePart matches any message.
        const char *messagePart;
    } cases[] = {
        {"ok text", Text, {{{Ok("GUID=%7BM%7D"), 0}}}, true, seProtoError, ""},
        {"status word in other case", Text,
         {{{HostileHttpServer::Reply("SERVER_STATUS_OK\r\nGUID=x"), 0}}}, false, seServerInternalError,
         "SERVER_STATUS_OK"},
        {"empty body", Text, {{{HostileHttpServer::Reply(""), 0}}}, false, seServerInternalError, ""},
        {"garbage status line", Text, {{{"GARBAGE\r\n\r\nserver_status_ok\r\n", 0}}}, false, seProtoError, ""},
        {"lower-case status line", Text,
         {{{HostileHttpServer::Reply("server_status_ok", {}, "http/1.1 200 OK"), 0}}}, false, seProtoError, ""},
        {"HTTP 500", Text,
         {{{HostileHttpServer::Reply("server_status_ok", {}, "HTTP/1.1 500 Oops"), 0}}}, false, seProtoError,
         "500"},
        {"redirect not followed", Text,
         {{{HostileHttpServer::Reply("", "Location: http://127.0.0.2:9/\r\n", "HTTP/1.1 302 Found"), 0}}}, false,
         seProtoError, "302"},
        {"binary under 19 bytes", Binary, {{{HostileHttpServer::Reply("0123456789"), 0}}}, false, seTransferError,
         "Ошибка загрузки файла"},
        {"binary error marker", Binary,
         {{{HostileHttpServer::Reply("server_status_error no map"), 0}}}, false, seTransferError, ""},
        {"binary good", Binary, {{{HostileHttpServer::Reply(QByteArray(100, 'm')), 0}}}, true, seProtoError, ""},
        {"truncated binary", Binary,
         {{{"HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + QByteArray(100, 'm'), 0}}}, false, seProtoError,
         ""},
        {"upload with payload after status", Upload, {{{Ok("extra"), 0}}}, false, seServerInternalError, "extra"},
        {"upload ok", Upload, {{{HostileHttpServer::Reply(" server_status_ok\r\n"), 0}}}, true, seProtoError, ""},
        {"stalled headers", Text, {{{"HTTP/1.1 200 OK\r\n", 0}}, HostileHttpServer::teStall}, false, seProtoError,
         "Сервер не отвечает"},
        {"slow body", Binary,
         {{{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", 0}, {"a", 400}, {"b", 400}, {"c", 400}, {"d", 400},
           {"e", 400}, {"f", 400}, {"g", 400}, {"h", 400}},
          HostileHttpServer::teStall},
         false, seProtoError, "Время ожидания"},
        {"endless body", Binary,
         {{{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", 0}}, HostileHttpServer::teFlood}, false, seProtoError,
         "слишком велик"},
    };
    // A fresh server per case keeps one script from leaking into the next.
    for (const auto &c : cases) {
        HostileHttpServer server;
        server.Answer(c.script);
        Client client(server.Base());
        TActionResult r;
        QElapsedTimer clock;
        // Started before the call, so the bound at the end covers the whole request.
        clock.start();
        QByteArray bytes;
        QStringList payload;
        switch (c.act) {
        case Text:
            r = client.Actions.Text(QStringLiteral("get_map_prop"), {{QStringLiteral("mapid"), QStringLiteral("M")}},
                                    payload);
            break;
        case Binary:
            r = client.Actions.Binary(QStringLiteral("get_map"), {}, bytes, 1 << 20);
            break;
        case Upload:
            r = client.Actions.Upload(QStringLiteral("set_pic"), {}, "bytes");
            break;
        }
        EXPECT_EQ(r.Ok, c.ok) << c.name << ": " << r.Message.toStdString();
        if (!c.ok) {
            // A wrongly cased status word or an empty body is a server error, since HTTP itself
            // succeeded. A bad or lower-case status line, a 500 or an unfollowed 302 is a protocol
            // error.
            EXPECT_EQ(r.Code, c.code) << c.name;
            EXPECT_TRUE(r.Message.contains(QString::fromUtf8(c.messagePart))) << c.name << ": " << r.Message.toStdString();
            // A failed binary action must hand back no partial bytes, for example none of the 100
            // bytes of the truncated 5000-byte body.
            EXPECT_TRUE(bytes.isEmpty()) << c.name;
        }
        // Every case must end within 6 s. For example, the slow body sends a byte every 400 ms,
        // under the 700 ms stall limit, but its eight bytes need 3.2 s, past the 2.5 s total.
        EXPECT_LT(clock.elapsed(), 6000) << c.name;
    }
}

TEST(ServerActionsTest, DroppedConnectionsAndClosedPortsAreNetworkErrors)
{
    HostileHttpServer server;
    server.DropConnections(true);
    TAuthDataRecEx rec;
    Client dropped(server.Base());
    EXPECT_FALSE(dropped.Actions.Auth(QStringLiteral("u"), QStringLiteral("p"), rec).Ok);
    // A network failure is flagged as a protocol error in the record, unlike a refused login.
    EXPECT_TRUE(rec.IsProtoError);

    // The server is destroyed at the end of the block, so its port no longer has a listener.
    quint16 port;
    {
        HostileHttpServer gone;
        port = gone.Port();
    }
    Client refused(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    rec = TAuthDataRecEx();
    const TActionResult r = refused.Actions.Auth(QStringLiteral("u"), QStringLiteral("p"), rec);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(rec.IsProtoError);
}

TEST(ServerActionsTest, LoginKeepsOnlyTheServersOwnCookies)
{
    const struct
    {
        const char *name;
        QByteArray headers;
        bool ok;
    } cases[] = {
        {"both cookies", "Set-Cookie: login=ivan\r\nSet-Cookie: password=h1\r\n", true},
        {"both with own domain and path", "Set-Cookie: login=ivan; Domain=127.0.0.1\r\nSet-Cookie: password=h1; Path=/\r\n", true},
        {"only login", "Set-Cookie: login=ivan\r\n", false},
        {"for another host", "Set-Cookie: login=ivan; Domain=nl.example\r\nSet-Cookie: password=h1; Domain=nl.example\r\n", false},
        {"password for another host", "Set-Cookie: login=ivan\r\nSet-Cookie: password=h1; Domain=.example\r\n", false},
        {"none", "", false},
    };
    // Login is expected to succeed only when both the login and password cookies are set for this
    // host. A cookie with a foreign Domain counts as missing and yields NoCookieText rather than a
    // protocol error.
    for (const auto &c : cases) {
        HostileHttpServer server;
        server.Answer(HostileHttpServer::Reply("server_status_ok\r\ndname=%D0%98%D0%B2%D0%B0%D0%BD", c.headers));
        Client client(server.Base());
        TAuthDataRecEx rec;
        const TActionResult r = client.Actions.Auth(QStringLiteral("ivan"), QStringLiteral("secret"), rec);
        EXPECT_EQ(r.Ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(rec.Cookie_Login, QStringLiteral("ivan")) << c.name;
            EXPECT_EQ(rec.Cookie_password, QStringLiteral("h1")) << c.name;
            // UserData keeps the payload line still URL-encoded.
            EXPECT_EQ(rec.UserData, QStringLiteral("dname=%D0%98%D0%B2%D0%B0%D0%BD"));
        } else {
            EXPECT_EQ(r.Message, TNLServerActions::NoCookieText()) << c.name;
            EXPECT_FALSE(rec.IsProtoError);
        }
    }
}

TEST(ServerActionsTest, RequestsAreMultipartWithTheFileFirstAndCarryTheSession)
{
    HostileHttpServer server;
    server.Answer(HostileHttpServer::Reply("server_status_ok"));
    Client client(server.Base());
    // The session must come back as a Cookie header, and either order of its two pairs is
    // accepted.
    client.Http.SetSession(QStringLiteral("ivan"), QStringLiteral("h1"));
    TNLServerMapData map;
    map.SetGUID(QStringLiteral("{M}"));
    map.SetTitle(QStringLiteral("Схема"));
    map.SetFullData("MAPSTREAM");
    ASSERT_TRUE(client.Actions.SetMap(map).Ok);
    ASSERT_EQ(server.Requests().size(), 1);
    const QByteArray request = server.Requests().first();
    EXPECT_TRUE(request.startsWith("POST /korvanetools.php?action=set_map HTTP/1.1\r\n"));
    EXPECT_TRUE(request.contains("Content-Type: multipart/form-data; boundary="));
    EXPECT_TRUE(request.contains("Cookie: login=ivan; password=h1") || request.contains("Cookie: password=h1; login=ivan"));
    // The file part f must come first, then mapid, then the property text, and these indexes check
    // that order.
    const qsizetype file = request.indexOf("name=\"f\"; filename=\"f\"");
    const qsizetype mapid = request.indexOf("name=\"mapid\"");
    const qsizetype props = request.indexOf("name=\"map_prop_ini\"");
    ASSERT_GE(file, 0);
    EXPECT_LT(file, mapid);
    EXPECT_LT(mapid, props);
    EXPECT_TRUE(request.contains("application/octet-stream"));
    EXPECT_TRUE(request.contains("\r\n\r\nMAPSTREAM\r\n"));
    EXPECT_TRUE(request.contains("Content-Transfer-Encoding: 8bit"));
    // The title travels inside the URL-encoded property text, not as raw UTF-8.
    EXPECT_TRUE(request.contains("Title=%D0%A1%D1%85%D0%B5%D0%BC%D0%B0"));
}

TEST(ServerActionsTest, OnlyOfferedPicturesAreWanted)
{
    HostileHttpServer server;
    // The reply holds a GUID in another case, one never offered, a path-like entry and a
    // duplicate. Only offered GUIDs survive, matched without regard to case and given their
    // offered spelling, once each, in reply order.
    server.Answer(Ok("{p2}\r\n{SECRET}\r\n../etc/passwd\r\n{P1}\r\n{P1}"));
    Client client(server.Base());
    QStringList wanted;
    ASSERT_TRUE(client.Actions.GetValidPics({QStringLiteral("{P1}"), QStringLiteral("{P2}"), QStringLiteral("{P3}")},
                                            wanted)
                    .Ok);
    EXPECT_EQ(wanted, (QStringList{QStringLiteral("{P2}"), QStringLiteral("{P1}")}));
    // The offered GUIDs go out one per line, each ending in CRLF.
    EXPECT_TRUE(server.Requests().first().contains("{P1}\r\n{P2}\r\n{P3}\r\n"));
}

TEST(ServerActionsTest, PropertiesOfAnotherMapAndOversizedPicturesAreRefused)
{
    HostileHttpServer server;
    // Two scripts answer the next two requests in order: the first for GetMapProp, the second for
    // GetPic.
    server.Answer(QList<HostileHttpServer::Script>{
        {{{Ok("GUID=%7BOTHER%7D\r\nTitle=x"), 0}}},
        {{{HostileHttpServer::Reply(QByteArray(5000, 'p')), 0}}},
    });
    Client client(server.Base());
    TNLServerMapData map;
    map.SetGUID(QStringLiteral("{MINE}"));
    // The reply names another GUID, so the properties are refused.
    EXPECT_FALSE(client.Actions.GetMapProp(map).Ok);
    TNLServerPicData pic;
    pic.FGuid = QStringLiteral("{P}");
    const TActionResult r = client.Actions.GetPic(pic);
    EXPECT_FALSE(r.Ok);
    // 5000 bytes exceed the 4096-byte picture cap of QuickLimits, giving a transfer error and
    // leaving FStream empty.
    EXPECT_EQ(r.Code, seTransferError);
    EXPECT_TRUE(pic.FStream.isEmpty());
}
