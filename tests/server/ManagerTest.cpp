/*
 * Drives the connection manager against a scripted local HTTP server, checking the login dialog,
 * silent retries, polling and transfer bookkeeping. GoodPeer answers by action: auth accepts only
 * the password good and sets login and password cookies, every later action needs the password=h1
 * cookie, and get_rt_data returns one map list. Each test builds a ManagerFixture, points the
 * manager's callbacks at lambdas that record into locals, calls DoLogin, and uses WaitUntil to let
 * the asynchronous state settle before asserting.
 */
#include "HostileHttpServer.h"
#include "ServerTestSupport.h"

#include "core/EKorvaneError.h"
#include "core/TValueList.h"
#include "server/TloginThread.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Script = HostileHttpServer::Script;

Script Text(const QByteArray &Body, const QByteArray &Headers = {})
{
    // One reply is sent at once, then the connection is closed.
    return Script{{{HostileHttpServer::Reply(Body, Headers), 0}}, HostileHttpServer::teClose};
}

// A peer that lets "good" in and answers the poll with one map list.
Script GoodPeer(const QByteArray &Request)
{
    const QByteArray action = HostileHttpServer::ActionOf(Request);
    // The password is matched as a multipart part value, between the blank line that ends the part
    // headers and the next CRLF.
    if (action == "auth")
        return Request.contains("\r\n\r\ngood\r\n")
                   ? Text("server_status_ok\r\ndname=%D0%98%D0%B2%D0%B0%D0%BD",
                          "Set-Cookie: login=ivan\r\nSet-Cookie: password=h1\r\n")
                   : Text("Неверный логин или пароль");
    // Every action after auth must carry the cookie that auth set. Without it, the reply has no
    // status line and so is refused.
    if (!Request.contains("password=h1"))
        return Text("not logged in");
    if (action == "field_list")
        return Text("server_status_ok\r\nnHost=%D0%98%D0%BC%D1%8F");
    if (action == "get_rt_data")
        return Text("server_status_ok\r\nmaplist=%7BM%7D%3DTitle%253Dx%0D%0A\r\n");
    return Text("server_status_error");
}

} // namespace

TEST(ServerManagerTest, MissingLoginDataAsksTheUserAndOfflineStopsTransfers)
{
    HostileHttpServer server;
    ManagerFixture f;
    QString asked;
    f.M().OnAuthError = [&](TNLServerCoonnectionManager *, const QString &Error, QString &, QString &, QString &) {
        asked = Error;
        return aAbort;
    };
    // With an empty password the test expects the manager to ask through OnAuthError without
    // sending any request. aAbort then leaves it offline.
    f.M().DoLogin(QStringLiteral("ivan"), QString(), server.Base());
    ASSERT_TRUE(WaitUntil([&] { return f.M().OffLineMode(); }));
    EXPECT_EQ(asked, TloginThread::MissingParamsText());
    EXPECT_TRUE(server.Requests().isEmpty());
    // UploadMap must throw while offline, so reaching the next line counts as a failure.
    try {
        f.M().UploadMap({QStringLiteral("{M}")});
        ADD_FAILURE() << "an upload started offline";
    } catch (const EKorvaneError &e) {
        EXPECT_EQ(e.Message(), TNLServerCoonnectionManager::NotConnectedText());
    }
}

TEST(ServerManagerTest, UnreachableServerIsRetriedSilentlyUntilItAnswers)
{
    HostileHttpServer server;
    // Connections are accepted and then dropped, so every login attempt fails at the network
    // level.
    server.DropConnections(true);
    server.SetResponder(&GoodPeer);
    ManagerFixture f;
    int asked = 0;
    f.M().OnAuthError = [&](TNLServerCoonnectionManager *, const QString &, QString &, QString &, QString &) {
        ++asked;
        return aAbort;
    };
    f.M().DoLogin(QStringLiteral("ivan"), QStringLiteral("good"), server.Base());
    // Three connections show that the manager kept retrying. asked staying 0 shows that network
    // failures never open the login dialog.
    ASSERT_TRUE(WaitUntil([&] { return server.Connections() >= 3; }));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(f.M().OnLine());
    EXPECT_FALSE(f.M().LastSoketError().isEmpty());
    // Once the server answers again, the same pending login completes without any user input.
    server.DropConnections(false);
    ASSERT_TRUE(WaitUntil([&] { return f.M().OnLine(); }));
    EXPECT_EQ(asked, 0);
}

TEST(ServerManagerTest, RefusedLoginIsCorrectedThroughTheDialogThenThePollDeliversLists)
{
    HostileHttpServer server;
    server.SetResponder(&GoodPeer);
    ManagerFixture f;
    QStringList errors;
    // The first auth with bad is refused. The handler swaps in good and asks for a retry, so it
    // should run exactly once.
    f.M().OnAuthError = [&](TNLServerCoonnectionManager *, const QString &Error, QString &Login, QString &Password,
                            QString &) {
        errors << Error;
        EXPECT_EQ(Login, QStringLiteral("ivan"));
        Password = QStringLiteral("good");
        return aRetry;
    };
    QStringList locked{QStringLiteral("{L1}"), QStringLiteral("{L2}")};
    // The locked GUIDs are sent with each poll, as checked below on the last request.
    f.M().OnGetLockedMaps = [&](TNLServerCoonnectionManager *, QStringList &Out) { Out = locked; };
    QStringList lists;
    f.M().OnMapListLoaded = [&](TNLServerCoonnectionManager *, const TValueList &List) {
        // Records the first name and value of each delivered list. The test expects "{M}=Title=x"
        // for GoodPeer's map list.
        lists << List.Names(0) + QLatin1Char('=') + List.Values(0);
    };
    bool initialised = false;
    f.M().OnItitialize = [&](TNLServerCoonnectionManager *) { initialised = true; };
    f.M().DoLogin(QStringLiteral("ivan"), QStringLiteral("bad"), server.Base());
    ASSERT_TRUE(WaitUntil([&] { return f.M().OnLine() && initialised && !lists.isEmpty(); }));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Неверный логин или пароль")});
    EXPECT_EQ(f.M().CurUser().Items(QStringLiteral("dname")), QStringLiteral("Иван"));
    EXPECT_EQ(f.M().FieldList().Items(QStringLiteral("nHost")), QStringLiteral("Имя"));
    // The same list is handed over once, however often the poll runs.
    const int polls = int(server.Requests().size());
    // Waits for three more requests after the list arrived, so several identical polls run while
    // lists must still hold one entry.
    ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() >= polls + 3; }));
    EXPECT_EQ(lists, QStringList{QStringLiteral("{M}=Title=x")});
    const QByteArray poll = server.Requests().last();
    EXPECT_TRUE(poll.contains("action=get_rt_data"));
    // The locked GUIDs form one part value, each followed by CRLF, right before the next boundary.
    EXPECT_TRUE(poll.contains("\r\n\r\n{L1}\r\n{L2}\r\n\r\n--"));
}

TEST(ServerManagerTest, TransfersRefuseToOverlapAndACutTransferEndsAsFailed)
{
    HostileHttpServer server;
    server.SetResponder([](const QByteArray &Request) {
        if (HostileHttpServer::ActionOf(Request) == "get_validpics")
            return Script{{{"HTTP/1.1 200 OK\r\n", 0}}, HostileHttpServer::teStall};
        return GoodPeer(Request);
    });
    ManagerFixture f;
    f.M().DoLogin(QStringLiteral("ivan"), QStringLiteral("good"), server.Base());
    ASSERT_TRUE(WaitUntil([&] { return f.M().OnLine(); }));
    QList<bool> finished;
    f.M().OnTransferFinish = [&](TNLServerCoonnectionManager *, QThread *, bool Success) { finished << Success; };
    QThread *upload = f.M().UploadMap({QStringLiteral("{M}")});
    // While one transfer runs, a second upload or any download throws instead of queuing.
    EXPECT_THROW(f.M().UploadMap({QStringLiteral("{M}")}), EKorvaneError);
    EXPECT_THROW(f.M().DownloadMap({QStringLiteral("{M}")}, {}), EKorvaneError);
    // The 3 s poll may come in after the stalled request, so any request will do.
    ASSERT_TRUE(WaitUntil([&] {
        const QList<QByteArray> requests = server.Requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const QByteArray &r) { return r.contains("action=get_validpics"); });
    }));
    // Cancelling the stalled transfer must report exactly one finish with Success false, and must
    // clear Busy.
    f.M().CancelTransfer(upload);
    EXPECT_EQ(finished, QList<bool>{false});
    EXPECT_FALSE(f.M().Busy());
}

TEST(ServerManagerTest, AnUploadToAServerThatStaysDownGivesUpInBoundedTime)
{
    HostileHttpServer server;
    server.SetResponder(&GoodPeer);
    ManagerFixture f;
    f.M().DoLogin(QStringLiteral("ivan"), QStringLiteral("good"), server.Base());
    ASSERT_TRUE(WaitUntil([&] { return f.M().OnLine(); }));
    // Dropping starts only after login, so only the upload meets the dead server.
    server.DropConnections(true);
    QList<bool> finished;
    f.M().OnTransferFinish = [&](TNLServerCoonnectionManager *, QThread *, bool Success) { finished << Success; };
    f.M().UploadMap({QStringLiteral("{M}")});
    // The 20 s wait requires the upload to give up on its own rather than retry without end.
    ASSERT_TRUE(WaitUntil([&] { return !finished.isEmpty(); }, 20000));
    EXPECT_EQ(finished, QList<bool>{false});
}
