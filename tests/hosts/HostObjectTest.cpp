/*
 * Checks the host object that ping, name resolution and information jobs update. It covers the
 * online rule with its timed grace after an answer, packet counters and loss text, short names and
 * address handling. It also covers merging job results with change notices to the parent, and the
 * stream record. A FakeClock sets the tick count the object reads, including across the 32-bit
 * wrap.
 */
#include "HostTestSupport.h"
#include "TestSupport.h"
#include "core/TValueList.h"
#include "hosts/HostJobRecords.h"
#include "hosts/THostObject.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Builds a ping result. A lost ping always carries the no-reply timeout, whatever value was
// passed.
TPingData Ping(const QString &ip, bool online, quint32 timeOut = 5)
{
    TPingData data;
    data.IP = ip;
    data.Online = online;
    data.TimeOut = online ? timeOut : kNoReplyTimeOut;
    return data;
}

TEST(HostObject, OnlineRuleKeepsAHostOnlineForThreeSecondsAfterItsLastAnswer)
{
    // Ticks start well above zero, so a last good ping of 0 lies far in the past.
    FakeClock clock(1000000);
    THostObject host;
    host.SetAdress(QStringLiteral("10.0.0.5"));

    // Never answered: the last good ping is 0, long ago.
    host.UpdatePingDataFrom(Ping(host.IP(), false));
    EXPECT_FALSE(host.OnLine());

    host.UpdatePingDataFrom(Ping(host.IP(), true, 12));
    EXPECT_TRUE(host.OnLine());
    // The reply time is shown with an "ms" suffix.
    EXPECT_EQ(host.PropertyList().Items(QStringLiteral("TimeOut")), QStringLiteral("12ms"));

    clock.Advance(1000);
    host.UpdatePingDataFrom(Ping(host.IP(), false));
    EXPECT_TRUE(host.OnLine()) << "lost 1 s after an answer";
    EXPECT_EQ(host.PropertyList().Items(QStringLiteral("TimeOut")), QStringLiteral("Превышен интервал ожидания"));
    EXPECT_EQ(host.TimeOut(), kNoReplyTimeOut);

    // The answer came at 1001000, so this update is 1000 + 2000 ms after it.
    clock.Advance(2000); // exactly 3000 ms: still within the rule
    host.UpdatePingDataFrom(Ping(host.IP(), false));
    EXPECT_TRUE(host.OnLine());

    clock.Advance(1);
    host.UpdatePingDataFrom(Ping(host.IP(), false));
    EXPECT_FALSE(host.OnLine()) << "lost more than 3 s after the last answer";
    // Every update counts one sent packet and each online one a received packet: five updates, one
    // answer.
    EXPECT_EQ(host.SentPack(), 5u);
    EXPECT_EQ(host.RecvPack(), 1u);
}

TEST(HostObject, OnlineRuleAcrossTheTickWrap)
{
    // 256 ticks before the 32-bit counter wraps.
    FakeClock clock(0xFFFFFF00u);
    THostObject host;
    host.SetAdress(QStringLiteral("10.0.0.6"));
    host.UpdatePingDataFrom(Ping(host.IP(), true));
    // 0xFFFFFF00 to 0x100 crosses the wrap: 0x100 ticks up to it and 0x100 after, 512 ms in all.
    clock.Set(0x00000100u); // 512 ms later, after the wrap
    host.UpdatePingDataFrom(Ping(host.IP(), true));
    EXPECT_TRUE(host.OnLine());
    EXPECT_EQ(host.LastGoodPing(), 0x100u);
    // 0x500 − 0x100 = 0x400, so this is 1024 ms after the last answer, inside the three seconds.
    clock.Set(0x00000500u); // 1 s after that answer
    host.UpdatePingDataFrom(Ping(host.IP(), false));
    EXPECT_TRUE(host.OnLine());

    // A loss stamped before the last answer (the counter wrapped in between)
    // counts as long ago: offline at once.
    THostObject wrapped;
    wrapped.SetAdress(QStringLiteral("10.0.0.6"));
    clock.Set(0xFFFFFF00u);
    wrapped.UpdatePingDataFrom(Ping(wrapped.IP(), true));
    clock.Set(0x00000100u);
    wrapped.UpdatePingDataFrom(Ping(wrapped.IP(), false));
    EXPECT_FALSE(wrapped.OnLine());
}

TEST(HostObject, LossPercentage)
{
    struct Case
    {
        quint32 sent, recv;
        const char *text;
    };
    // The expected loss is 100 minus the received share rounded half to even. For example, 2 of 3
    // received is 66.7, which rounds to 67, so the loss is 33%. Nothing sent counts as full loss.
    const Case cases[] = {
        {3, 2, "33%"}, {1, 1, "0%"}, {1, 0, "100%"}, {0, 0, "100%"},
        {8, 1, "88%"},   // 12.5 rounds to even: 12
        {8, 3, "62%"},   // 37.5 rounds to even: 38
    };
    for (const Case &c : cases)
        EXPECT_EQ(THostObject::BadPacketText(c.sent, c.recv).toStdString(), c.text) << c.sent << "/" << c.recv;

    FakeClock clock(100000);
    THostObject host;
    host.SetAdress(QStringLiteral("10.0.0.7"));
    // Online, lost, online gives three sent and two received, shown as 33%.
    for (bool online : {true, false, true})
        host.UpdatePingDataFrom(Ping(host.IP(), online));
    EXPECT_EQ(host.PropertyList().Items(QStringLiteral("BadPacketPt")), QStringLiteral("33%"));
    EXPECT_EQ(host.PropertyList().Items(QStringLiteral("PacketSent")), QStringLiteral("3"));
    EXPECT_EQ(host.PropertyList().Items(QStringLiteral("PacketRecv")), QStringLiteral("2"));
}

TEST(HostObject, ShortHostNameDropsTheMachineDomain)
{
    struct Case
    {
        const char *name, *domain, *shortName;
    };
    // The machine domain is stripped without regard to case, along with a trailing dot, and the
    // rest is lower-cased. A name equal to the domain gives empty text. A foreign or empty domain
    // leaves the whole name lower-cased.
    const Case cases[] = {
        {"PC1.corp.local", "corp.local", "pc1"},
        {"corp.local", "corp.local", ""},
        {"PC1.CORP.LOCAL.", "corp.local", "pc1"},
        {"PC2.other.lan", "corp.local", "pc2.other.lan"},
        {"PC3.corp.local", "", "pc3.corp.local"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(THostObject::ShortHostName(QString::fromLatin1(c.name), QString::fromLatin1(c.domain)).toStdString(),
                  c.shortName)
            << c.name;

    // The domain is process-wide, so it is saved and restored around this check.
    const QString saved = THostObject::DnsDomain();
    THostObject::SetDnsDomain(QStringLiteral("corp.local"));
    FakeClock clock(100000);
    THostObject host;
    host.SetAdress(QStringLiteral("PC1.corp.local"));
    // Any ping update refreshes the shown host name, even one for an empty IP.
    host.UpdatePingDataFrom(Ping(QString(), false));
    EXPECT_EQ(host.PropertyList().Items(QStringLiteral("HostName")), QStringLiteral("pc1"));
    THostObject::SetDnsDomain(saved);
}

TEST(HostObject, SettingTheAddress)
{
    THostObject host;
    host.SetAdress(QStringLiteral("10.0.0.5"));
    EXPECT_EQ(host.IP(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(host.HostHame(), QStringLiteral("10.0.0.5"));
    host.PropertyList().SetItems(QStringLiteral("adUsers"), QStringLiteral("ivanov"));
    // Setting the same address again keeps the properties; a different address clears them.
    host.SetAdress(QStringLiteral("10.0.0.5"));
    EXPECT_EQ(host.PropertyList().Count(), 1) << "the same address keeps the properties";

    // A name gives no IP until it is resolved, and the host name shows the name.
    host.SetAdress(QStringLiteral("server1"));
    EXPECT_TRUE(host.IP().isEmpty());
    EXPECT_EQ(host.HostHame(), QStringLiteral("server1"));
    EXPECT_EQ(host.PropertyList().Count(), 0);

    host.SetAdress(QStringLiteral("255.255.255.255"));
    EXPECT_TRUE(host.IP().isEmpty()) << "the broadcast address is no node";
}

TEST(HostObject, ResolutionResult)
{
    FakeClock clock(50000);
    // The parent counts change notices from the host.
    CountingObject parent;
    THostObject host(&parent);
    host.SetAdress(QStringLiteral("pc9"));
    TAdressResolvData data;
    data.Adress = QStringLiteral("pc9");
    data.IP = QStringLiteral("10.0.0.9\r\n10.0.0.10\r\n10.0.0.11");
    data.Hostname = QStringLiteral("pc9.corp.local");
    data.HasDNSRecord = true;
    // The first of the CRLF-separated addresses becomes the IP, and the record's own IP is cut
    // down to that address.
    host.UpdateResolvDataFrom(data);
    EXPECT_EQ(host.IP(), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(data.IP, QStringLiteral("10.0.0.9")) << "the record is shortened in place";
    EXPECT_EQ(host.HostHame(), QStringLiteral("pc9.corp.local"));
    EXPECT_TRUE(host.InDNS());
    EXPECT_EQ(host.LastNameResolveTime(), 50000u);
    // The full lists are kept with a CRLF after each entry, including the last.
    EXPECT_EQ(host.PropertyList().Items(QStringLiteral("FullIPList")),
              QStringLiteral("10.0.0.9\r\n10.0.0.10\r\n10.0.0.11\r\n"));
    EXPECT_EQ(host.PropertyList().Items(QStringLiteral("FullDNSList")), QStringLiteral("pc9.corp.local\r\n"));
    EXPECT_EQ(parent.Changes, 1);

    // The same result again changes nothing shown, so no notification and InDNS stays.
    TAdressResolvData again;
    // This record has HasDNSRecord false, yet InDNS stays set because nothing shown changes.
    again.IP = QStringLiteral("10.0.0.9");
    again.Hostname = QStringLiteral("pc9.corp.local");
    again.HasDNSRecord = false;
    host.UpdateResolvDataFrom(again);
    EXPECT_TRUE(host.InDNS());
    EXPECT_EQ(parent.Changes, 1);

    // An empty answer takes the IP away and with it the online state.
    TPingData ping;
    ping.IP = host.IP();
    ping.Online = true;
    host.UpdatePingDataFrom(ping);
    ASSERT_TRUE(host.OnLine());
    // An answer with a host name but no IP removes the IP.
    TAdressResolvData gone;
    gone.Hostname = QStringLiteral("pc9");
    host.UpdateResolvDataFrom(gone);
    EXPECT_FALSE(host.OnLine());
    EXPECT_TRUE(host.IP().isEmpty());
}

TEST(HostObject, InformationResultOverwritesAndKeepsKeys)
{
    FakeClock clock(7000);
    THostObject host;
    host.SetAdress(QStringLiteral("10.0.0.12"));
    // This key is set before the result and is absent from it, so it survives the merge.
    host.PropertyList().SetItems(QStringLiteral("adFirstUser"), QStringLiteral("ivanov"));
    THostInfoData info;
    info.PropertyList.SetItems(QStringLiteral("adUsers"), QStringLiteral("petrov"));
    info.PropertyList.SetItems(QStringLiteral("adUsersCount"), QStringLiteral("1"));
    host.UpdateHostInfoDataFrom(info);
    EXPECT_EQ(host.PropertyList().Items(QStringLiteral("adFirstUser")), QStringLiteral("ivanov"));
    EXPECT_EQ(host.PropertyList().Items(QStringLiteral("adUsers")), QStringLiteral("petrov"));
    // The update time is the clock's tick at the merge.
    EXPECT_EQ(host.LastInfoUpdateTime(), 7000u);
}

TEST(HostObject, StreamRecord)
{
    THostObject host;
    host.SetAdress(QStringLiteral("10.0.0.1"));
    TPingData ping;
    ping.IP = host.IP();
    ping.Online = true;
    host.UpdatePingDataFrom(ping);
    // Leaves one property with an empty value, so the record ends with a known property list.
    host.PropertyList().Clear();
    host.PropertyList().SetItems(QStringLiteral("a"), QString());

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    const qint64 written = host.WriteToStream(buffer);
    const QByteArray bytes = buffer.data();
    ASSERT_EQ(written, bytes.size());
    // Frame, class name, empty object name, then the fields.
    const QByteArray head = QByteArray("GODataFrameStr stream frame:") + testsupport::Hex("0B 00 00 00") +
                            QByteArray("THostObject") + testsupport::Hex("00 00 00 00");
    const QByteArray ip = testsupport::Hex("12 00 00 00 FF FE") + QByteArray("1\0000\0.\0000\0.\0000\0.\0001\0", 16);
    // The IP string appears three times in a row before the property list.
    const QByteArray tail = ip + ip + ip + testsupport::Hex("01 00 00 00 04 00 00 00 FF FE 61 00 02 00 00 00 FF FE 01");
    EXPECT_EQ(testsupport::ToHex(bytes), testsupport::ToHex(head + tail));

    buffer.seek(0);
    THostObject copy;
    // Reading consumes exactly the written bytes and restores the address, IP and online state.
    EXPECT_EQ(copy.ReadFromStream(buffer), written);
    EXPECT_EQ(copy.Adress(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(copy.IP(), QStringLiteral("10.0.0.1"));
    EXPECT_TRUE(copy.OnLine());
    EXPECT_EQ(copy.SentPack(), 0u) << "counters are not stored";
    EXPECT_EQ(copy.PropertyList().IndexOfName(QStringLiteral("a")), 0);
}

} // namespace
