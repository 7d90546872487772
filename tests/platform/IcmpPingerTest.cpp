/*
 * Exercises the ICMP echo wrapper against loopback addresses, two instances used in turn, texts
 * that are no address, and a test network namespace whose link can be cut. Tests that need a
 * working socket call RequireIcmp and then check IsSkipped, because GTEST_SKIP inside the helper
 * only returns from the helper.
 */
#include "platform/IcmpPinger.h"

#include "TestNetns.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kPayload(64, 'x');

void RequireIcmp(const IcmpPinger &pinger)
{
    if (!pinger.IsOpen())
        GTEST_SKIP() << pinger.ErrorString().toStdString();
}

TEST(IcmpPinger, LoopbackAddressesAnswerFromThemselves)
{
    IcmpPinger pinger;
    RequireIcmp(pinger);
    if (IsSkipped())
        return;
    for (const char *ip : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) {
        const IcmpPinger::Reply reply = pinger.Echo(QString::fromLatin1(ip), 3000, kPayload);
        EXPECT_TRUE(reply.ok) << ip << ": " << reply.error.toStdString();
        // The reply must come from the exact address asked, not from 127.0.0.1.
        EXPECT_EQ(reply.replyFrom.toStdString(), ip);
        EXPECT_LT(reply.rttMs, 1000u);
    }
}

TEST(IcmpPinger, TwoPingersKeepTheirRepliesApart)
{
    IcmpPinger a;
    IcmpPinger b;
    RequireIcmp(a);
    if (IsSkipped())
        return;
    // Alternating the two instances three times checks that each receives the answer to its own
    // request and not the other's.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.Echo(QStringLiteral("127.0.0.4"), 2000, kPayload).replyFrom, QStringLiteral("127.0.0.4"));
        EXPECT_EQ(b.Echo(QStringLiteral("127.0.0.5"), 2000, kPayload).replyFrom, QStringLiteral("127.0.0.5"));
    }
}

TEST(IcmpPinger, TextThatIsNoAddressGivesNoReply)
{
    IcmpPinger pinger;
    // No open check here: each text must fail with an error message whether or not the socket
    // opened.
    for (const char *bad : {"", "host.example", "10.0.0", "300.1.1.1"}) {
        const IcmpPinger::Reply reply = pinger.Echo(QString::fromLatin1(bad), 100, kPayload);
        EXPECT_FALSE(reply.ok) << bad;
        EXPECT_FALSE(reply.error.isEmpty()) << bad;
    }
}

TEST(IcmpPinger, NodeInNamespaceAnswersUntilItsLinkIsCut)
{
    IcmpPinger pinger;
    RequireIcmp(pinger);
    if (IsSkipped())
        return;
    testsupport::TestNetns ns;
    // Skips rather than fails when the namespace cannot be set up, giving the reason it reported.
    if (!ns.Ok())
        GTEST_SKIP() << ns.Reason().toStdString();

    const IcmpPinger::Reply up = pinger.Echo(ns.PeerIp(), 3000, kPayload);
    EXPECT_TRUE(up.ok) << up.error.toStdString();
    EXPECT_EQ(up.replyFrom, ns.PeerIp());

    // Nobody holds this address: either silence or an unreachable message from our
    // own end of the link, never an answer from the address itself.
    const IcmpPinger::Reply absent = pinger.Echo(ns.AbsentIp(), 4000, kPayload);
    EXPECT_FALSE(absent.ok && absent.replyFrom == ns.AbsentIp());
    // An ok reply for the absent address can only be the unreachable notice sent from our side of
    // the link.
    if (absent.ok)
        EXPECT_EQ(absent.replyFrom, ns.LocalIp());

    ASSERT_TRUE(ns.Cut());
    const IcmpPinger::Reply cut = pinger.Echo(ns.PeerIp(), 1500, kPayload);
    // After the cut the peer must not answer; a timeout or a reply from any other address both
    // pass.
    EXPECT_FALSE(cut.ok && cut.replyFrom == ns.PeerIp());
}

} // namespace
