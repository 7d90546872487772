// Two sessions against a real nodeledger-lite: login, publishing, sharing through the
// poll, locks, and a map in edit mode that a newer server version must not replace.
#ifdef NODELEDGER_LITE

#include "LedgerServer.h"
#include "MemoryMapHost.h"
#include "ServerTestSupport.h"

#include "core/TextUtils.h"
#include "core/TValueList.h"
#include "server/ServerLockReply.h"
#include "server/TServerMapsBinding.h"

#include <gtest/gtest.h>

namespace {

using testsupport::TLedgerServer;
using testsupport::TLedgerUser;

// One program instance as far as the session goes: a manager and a map store.
struct Instance
{
    ManagerFixture F;
    MemoryMapHost Host;
    TServerMapsBinding Binding{F.M(), Host};
    QList<bool> Finished;
    QStringList AuthErrors;

    Instance()
    {
        F.M().OnTransferFinish = [this](TNLServerCoonnectionManager *, QThread *, bool Ok) { Finished << Ok; };
        F.M().OnAuthError = [this](TNLServerCoonnectionManager *, const QString &Error, QString &, QString &,
                                   QString &) {
            AuthErrors << Error;
            return aAbort;
        };
    }
    bool Login(const TLedgerServer &Server, const QString &User, const QString &Password)
    {
        F.M().DoLogin(User, Password, Server.BaseUrl());
        return WaitUntil([this] { return F.M().OnLine(); });
    }
    bool Upload(const QString &Guid)
    {
        Finished.clear();
        F.M().UploadMap({Guid});
        return WaitUntil([this] { return !Finished.isEmpty(); }) && Finished == QList<bool>{true};
    }
    QStringList Generic(const QString &Action, const QString &Guid)
    {
        QStringList reply;
        bool arrived = false;
        QObject receiver;
        F.M().SampleRequest(QStringLiteral("korvanetools.php?action=") + Action, &receiver,
                            {{QStringLiteral("mapid"), Guid}}, 1025, [&](int, const QStringList &Lines) {
                                reply = Lines;
                                arrived = true;
                            });
        WaitUntil([&] { return arrived; });
        return reply;
    }
    ServerLockReply::TOutcome Lock(const QString &Guid, QString *Message = nullptr)
    {
        TNLServerMapData props;
        const ServerLockReply::TResult r = ServerLockReply::Read(Generic(QStringLiteral("lock_map"), Guid), props);
        if (Message)
            *Message = r.Message;
        if (r.Outcome == ServerLockReply::lrGranted)
            Host.MapPropertiesArrived(props);
        return r.Outcome;
    }
};

class LedgerSharingTest : public ::testing::Test
{
protected:
    TLedgerServer Server{QStringLiteral(NODELEDGER_LITE),
                         {TLedgerUser{QStringLiteral("ivan"), QStringLiteral("pw-ivan"),
                                      QStringLiteral("read,publish,inventory"), QStringLiteral("Иван")},
                          TLedgerUser{QStringLiteral("olga"), QStringLiteral("pw-olga")}}};
    void SetUp() override { ASSERT_TRUE(Server.IsRunning()) << Server.Error().toStdString(); }
};

QString Guid() { return CreateGUIDString(false); }

} // namespace

TEST_F(LedgerSharingTest, LoginSetsTheSessionCookiesAndAWrongPasswordReachesTheDialog)
{
    Instance wrong;
    wrong.F.M().DoLogin(QStringLiteral("ivan"), QStringLiteral("nope"), Server.BaseUrl());
    ASSERT_TRUE(WaitUntil([&] { return wrong.F.M().OffLineMode(); }));
    ASSERT_EQ(wrong.AuthErrors.size(), 1);
    EXPECT_FALSE(wrong.AuthErrors.first().isEmpty());
    EXPECT_FALSE(wrong.F.M().OnLine());

    Instance right;
    bool initialised = false;
    right.F.M().OnItitialize = [&](TNLServerCoonnectionManager *) { initialised = true; };
    ASSERT_TRUE(right.Login(Server, QStringLiteral("ivan"), QStringLiteral("pw-ivan")));
    EXPECT_EQ(right.F.M().CurUser().Items(QStringLiteral("dname")), QStringLiteral("Иван"));
    EXPECT_TRUE(WaitUntil([&] { return initialised; }));
    EXPECT_TRUE(right.AuthErrors.isEmpty());
}

TEST_F(LedgerSharingTest, TwoInstancesShareAMapThroughThePollAndLocksAreExclusive)
{
    Instance a, b;
    ASSERT_TRUE(a.Login(Server, QStringLiteral("ivan"), QStringLiteral("pw-ivan")));
    ASSERT_TRUE(b.Login(Server, QStringLiteral("olga"), QStringLiteral("pw-olga")));

    // A publishes a map with two pictures; B holds one of them already.
    const QString map = Guid(), p1 = Guid(), p2 = Guid();
    a.Host.Pictures.insert(p1, QByteArray(300, '1'));
    a.Host.Pictures.insert(p2, QByteArray(300, '2'));
    a.Host.Pictures.insert(Guid(), QByteArray("not offered"));
    b.Host.Pictures.insert(p2, QByteArray(300, '2'));
    a.Host.NewMap(map, QByteArray("version one of the map stream"), {p1, p2});
    ASSERT_EQ(a.Lock(map), ServerLockReply::lrGrantedNoData);
    ASSERT_TRUE(a.Upload(map));
    EXPECT_TRUE(a.Host.Maps[map].State.Published);
    EXPECT_EQ(a.Host.Maps[map].Data.Owner(), QStringLiteral("ivan"));

    // B gets it through its poll, fetching only the picture it lacks.
    ASSERT_TRUE(WaitUntil([&] { return b.Host.Downloaded.contains(map); }, 5000));
    EXPECT_EQ(b.Host.Maps[map].Data.FullData(), QByteArray("version one of the map stream"));
    EXPECT_EQ(b.Host.PicturesAdded, QStringList{p1});
    EXPECT_EQ(b.Host.Pictures.value(p1), QByteArray(300, '1'));

    // A holds the lock: B is refused with the server's reason.
    QString why;
    EXPECT_EQ(b.Lock(map, &why), ServerLockReply::lrRefused);
    EXPECT_TRUE(why.contains(QStringLiteral("ivan"))) << why.toStdString();

    // A edits and saves; B shows the change within seconds.
    a.Host.Maps[map].Data.SetFullData("version two of the map stream");
    ASSERT_TRUE(a.Upload(map));
    ASSERT_TRUE(WaitUntil([&] { return b.Host.Downloaded.count(map) == 2; }, 5000));
    EXPECT_EQ(b.Host.Maps[map].Data.FullData(), QByteArray("version two of the map stream"));

    // A leaves edit mode: the lock goes and B may take it.
    a.Generic(QStringLiteral("unlock_map"), map);
    a.Host.Maps[map].State.ReadOnly = true;
    EXPECT_EQ(b.Lock(map), ServerLockReply::lrGranted);
}

TEST_F(LedgerSharingTest, AMapInEditModeIsNotReplacedUntilItIsLeft)
{
    Instance a, b;
    ASSERT_TRUE(a.Login(Server, QStringLiteral("ivan"), QStringLiteral("pw-ivan")));
    ASSERT_TRUE(b.Login(Server, QStringLiteral("olga"), QStringLiteral("pw-olga")));
    const QString map = Guid();
    a.Host.NewMap(map, QByteArray("server version 1 ......"), {});
    ASSERT_TRUE(a.Upload(map));
    ASSERT_TRUE(WaitUntil([&] { return b.Host.Downloaded.contains(map); }, 5000));

    // B has local edits on an older copy, open for editing.
    MemoryMapHost::Map &local = b.Host.Maps[map];
    local.State.ReadOnly = false;
    local.State.EditTimeStamp = QStringLiteral("older");
    local.Data.SetFullData("local edits");

    // Another map changes the server's list: B fetches that one, not the edited one.
    const QString other = Guid();
    a.Host.NewMap(other, QByteArray("another map ..........."), {});
    ASSERT_TRUE(a.Upload(other));
    ASSERT_TRUE(WaitUntil([&] { return b.Host.Downloaded.contains(other); }, 5000));
    EXPECT_EQ(b.Host.Downloaded.count(map), 1);
    EXPECT_EQ(b.Host.Maps[map].Data.FullData(), QByteArray("local edits"));

    // A local map that only shares a GUID with a server map is never replaced.
    b.Host.Maps[map].State.Published = false;
    b.Host.Maps[map].State.ReadOnly = true;
    const QString third = Guid();
    a.Host.NewMap(third, QByteArray("third map ............."), {});
    ASSERT_TRUE(a.Upload(third));
    ASSERT_TRUE(WaitUntil([&] { return b.Host.Downloaded.contains(third); }, 5000));
    EXPECT_EQ(b.Host.Maps[map].Data.FullData(), QByteArray("local edits"));

    // Published and read-only again: the next changed list brings the server's version.
    b.Host.Maps[map].State.Published = true;
    const QString fourth = Guid();
    a.Host.NewMap(fourth, QByteArray("fourth map ............"), {});
    ASSERT_TRUE(a.Upload(fourth));
    ASSERT_TRUE(WaitUntil([&] { return b.Host.Downloaded.count(map) == 2; }, 5000));
    EXPECT_EQ(b.Host.Maps[map].Data.FullData(), QByteArray("server version 1 ......"));
}

TEST_F(LedgerSharingTest, AServerKilledInTheMiddleOfAnUploadLosesNothingOnEitherSide)
{
    Instance a, b;
    ASSERT_TRUE(a.Login(Server, QStringLiteral("ivan"), QStringLiteral("pw-ivan")));
    const QString map = Guid();
    a.Host.NewMap(map, QByteArray("committed version"), {});
    ASSERT_EQ(a.Lock(map), ServerLockReply::lrGrantedNoData);
    ASSERT_TRUE(a.Upload(map));

    // A big second version: the server dies once part of it has gone out.
    QByteArray big(24 << 20, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((i * 2654435761u) >> 13);
    a.Host.Maps[map].Data.SetFullData(big);
    bool killed = false;
    a.F.M().OnUploadProgress = [&](TNLServerCoonnectionManager *, const TTransferProcessInfoData &Info) {
        if (!killed && Info.FCurrentByteSent > 0 && Info.FCurrentByteSent < Info.FByteTotal)
            killed = Server.Restart();
    };
    a.Finished.clear();
    a.F.M().UploadMap({map});
    ASSERT_TRUE(WaitUntil([&] { return !a.Finished.isEmpty(); }, 60000));
    ASSERT_TRUE(killed) << "the upload ended before the server could be killed";
    ASSERT_EQ(a.Finished.size(), 1);
    // The client keeps its version; the server holds one of the two, whole: the
    // committed one, or the new one where a request was sent again after the restart.
    EXPECT_EQ(a.Host.Maps[map].Data.FullData(), big);
    ASSERT_TRUE(Server.IsRunning()) << Server.Error().toStdString();
    b.F.M().DoLogin(QStringLiteral("olga"), QStringLiteral("pw-olga"), Server.BaseUrl());
    ASSERT_TRUE(WaitUntil([&] { return b.F.M().OnLine(); }, 30000))
        << b.F.M().LastSoketError().toStdString() << " " << b.AuthErrors.join(QLatin1Char(' ')).toStdString();
    const auto fetch = [&b, &map] {
        b.Host.Maps.remove(map);
        b.Host.Downloaded.clear();
        b.F.M().DownloadMap({map}, {});
        return WaitUntil([&] { return b.Host.Downloaded.contains(map); }, 20000);
    };
    ASSERT_TRUE(fetch());
    const QByteArray onServer = b.Host.Maps[map].Data.FullData();
    EXPECT_TRUE(onServer == big || onServer == QByteArray("committed version")) << onServer.size() << " bytes";

    // Sent again once the server is back, the new version arrives whole.
    // The session's failure may have turned A to working offline: A logs in again,
    // as its user would with "Повторить попытку".
    a.F.M().OnUploadProgress = nullptr;
    a.F.M().SetOffLineMode(false);
    ASSERT_TRUE(a.Login(Server, QStringLiteral("ivan"), QStringLiteral("pw-ivan")));
    ASSERT_NE(a.Lock(map), ServerLockReply::lrRefused);
    ASSERT_TRUE(a.Upload(map));
    ASSERT_TRUE(fetch());
    EXPECT_EQ(b.Host.Maps[map].Data.FullData(), big);
}

#endif
