/*
 * Exercises the process-wide host registry, which maps each address to one shared host that many
 * object links attach to. BoundObject wires a map object to an address, and the tests push
 * resolution, ping and information records through the registry to check which hosts and objects
 * each record reaches. The registry is never emptied, so each test takes fresh addresses from
 * UniqueName and measures counts relative to what was already there. Other tests cover cache
 * entries that outlive their links, stream round trips and the link list.
 */
#include "HostTestSupport.h"
#include "TestSupport.h"
#include "core/TValueList.h"
#include "hosts/HostJobRecords.h"
#include "hosts/THostContainer.h"
#include "hosts/THostContainerList.h"
#include "hosts/THostLinkList.h"
#include "hosts/THostObject.h"
#include "hosts/THostObjectLink.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test shares this one instance, so entries made by earlier tests stay visible.
THostContainerList &Registry() { return THostContainerList::Instance(); }

// A map object bound to an address, as the editor makes one.
struct BoundObject
{
    explicit BoundObject(const QString &address)
    {
        // The link is created pointing at the object and is then handed to the object as its data
        // object.
        auto link = std::make_unique<THostObjectLink>(&object);
        link->SetAdress(address);
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards;
        // from here on the object owns the link.
        Link = link.get();
        object.SetDataObject(std::move(link));
        // Binding may already have counted repaints, and clearing them lets each test count only
        // what its own updates cause.
        object.Changes = 0;
    }
    CountingObject object;
    // Non-owning; it is valid only while object lives.
    THostObjectLink *Link;
};

TEST(HostRegistry, OneHostPerAddressWhateverTheLetterCase)
{
    const QString name = UniqueName("Shared");
    // c differs from a and b only in letter case, yet all three must land on one host.
    BoundObject a(name), b(name), c(name.toUpper());
    EXPECT_EQ(a.Link->Host(), b.Link->Host());
    EXPECT_EQ(a.Link->Host(), c.Link->Host());
    // A lookup by the lower-case form finds the same container, which now holds all three links.
    THostContainer *container = Registry().Find(name.toLower());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->Links().size(), 3);
}

TEST(HostRegistry, PingResultReachesEveryHostWithThatIPAndEveryLinkedObject)
{
    // Installs a hand-set tick source for the life of the test, so the host code reads a fixed
    // time.
    FakeClock clock(100000);
    const QString name = UniqueName("Named");
    const QString ip = QStringLiteral("10.77.0.1");
    BoundObject byName(name), byIp(ip), byIpToo(ip);
    // Before resolution the name and the IP are separate registry keys, so they map to separate
    // hosts.
    EXPECT_NE(byName.Link->Host(), byIp.Link->Host());

    // The name resolves to the IP: now two hosts share it.
    TAdressResolvData resolved;
    resolved.Adress = name;
    resolved.IP = ip;
    resolved.Hostname = name;
    Registry().UpdateResolvDataFrom(resolved);
    EXPECT_EQ(byName.Link->IP(), ip);
    EXPECT_EQ(byIp.Link->HostHame(), name) << "found by its key too";
    // Resolution itself can repaint, so the counters are zeroed to isolate the effect of the ping.
    for (BoundObject *o : {&byName, &byIp, &byIpToo})
        o->object.Changes = 0;

    TPingData ping;
    ping.IP = ip;
    ping.Online = true;
    ping.TimeOut = 1;
    Registry().UpdatePingDataFrom(ping);
    EXPECT_TRUE(byName.Link->OnLine());
    EXPECT_TRUE(byIp.Link->OnLine());
    // The one ping record is counted once on each of the two hosts that carry the IP.
    EXPECT_EQ(byName.Link->SentPack(), 1u);
    EXPECT_EQ(byIp.Link->SentPack(), 1u);
    EXPECT_EQ(byName.object.Changes, 1);
    EXPECT_EQ(byIp.object.Changes, 1);
    // byIpToo shares byIp's host, so a single host update repaints both of its objects.
    EXPECT_EQ(byIpToo.object.Changes, 1);

    // The name moves to another IP: the old one no longer reaches it.
    TAdressResolvData moved;
    moved.Adress = name;
    moved.IP = QStringLiteral("10.77.0.2");
    moved.Hostname = name;
    Registry().UpdateResolvDataFrom(moved);
    // The same ping as before, still addressed to the old IP.
    Registry().UpdatePingDataFrom(ping);
    EXPECT_EQ(byName.Link->SentPack(), 1u);
    EXPECT_EQ(byIp.Link->SentPack(), 2u);
}

TEST(HostRegistry, ResolutionResultFindsHostsByAddressIPAndName)
{
    FakeClock clock(100000);
    const QString name = UniqueName("Lookup");
    const QString ip = QStringLiteral("10.77.1.1");
    BoundObject byName(name), byIp(ip);
    TAdressResolvData data;
    data.Adress = ip;
    // The IP field carries two addresses separated by CRLF.
    data.IP = ip + QStringLiteral("\r\n10.77.1.2");
    data.Hostname = name;
    data.HasDNSRecord = true;
    Registry().UpdateResolvDataFrom(data);
    // The IP-bound host gets the name; the name-bound one is found by the name.
    EXPECT_EQ(byIp.Link->HostHame(), name);
    // The name-bound host takes only the first address of the list as its IP.
    EXPECT_EQ(byName.Link->IP(), ip);
    EXPECT_EQ(byName.Link->BasePropertyList().Items(QStringLiteral("FullIPList")), ip + QStringLiteral("\r\n"))
        << "later hosts see the shortened record";
    EXPECT_EQ(byIp.Link->BasePropertyList().Items(QStringLiteral("FullIPList")), ip + QStringLiteral("\r\n"))
        << "found twice, by address and by IP";
}

TEST(HostRegistry, InformationResultByHostNameOrAddress)
{
    FakeClock clock(100000);
    const QString a = UniqueName("InfoA");
    const QString b = UniqueName("InfoB");
    // Neither address is resolved, so each host's name equals its address.
    BoundObject first(a), second(b);
    THostInfoData info;
    info.HostName = b; // second's host name is its address until resolved
    // Address matches first by its registry key.
    info.Address = a;
    info.PropertyList.SetItems(QStringLiteral("adUsers"), QStringLiteral("ivanov"));
    // One record reaches both hosts: first through Address and second through HostName.
    Registry().UpdateHostInfoDataFrom(info);
    EXPECT_EQ(first.Link->BasePropertyList().Items(QStringLiteral("adUsers")), QStringLiteral("ivanov"));
    EXPECT_EQ(second.Link->BasePropertyList().Items(QStringLiteral("adUsers")), QStringLiteral("ivanov"));
}

TEST(HostRegistry, HostOutlivesItsLinksAsACacheEntry)
{
    FakeClock clock(100000);
    const QString ip = QStringLiteral("10.77.2.1");
    // Measured up front, since the registry already holds entries from other tests.
    const int countBefore = Registry().Count();
    {
        BoundObject gone(ip);
        TPingData ping;
        ping.IP = ip;
        ping.Online = true;
        Registry().UpdatePingDataFrom(ping);
        EXPECT_EQ(Registry().Find(ip)->Links().size(), 1);
    }
    // Destroying the link leaves the container in place with no links.
    EXPECT_EQ(Registry().Find(ip)->Links().size(), 0);
    // Exactly one entry was added for this IP, and it was not removed.
    EXPECT_EQ(Registry().Count(), countBefore + 1);
    BoundObject again(ip);
    // A new link to the same IP sees the cached ping result at once.
    EXPECT_EQ(again.Link->SentPack(), 1u);
    EXPECT_TRUE(again.Link->OnLine());
}

TEST(HostRegistry, ChangingTheAddressMovesTheLink)
{
    const QString first = UniqueName("MoveFrom");
    const QString second = UniqueName("MoveTo");
    BoundObject bound(first);
    // Rebinding in place moves the link out of the first container and into the second.
    bound.Link->SetAdress(second);
    // The old container is kept, now empty.
    EXPECT_EQ(Registry().Find(first)->Links().size(), 0);
    EXPECT_EQ(Registry().Find(second)->Links().size(), 1);
    // The address is unresolved, so the host name reads back as the new address.
    EXPECT_EQ(bound.Link->HostHame(), second);
}

TEST(HostRegistry, EmptyAddressesShareTheInitialEntry)
{
    // The empty-key entry exists before any link in this test asks for it.
    ASSERT_NE(Registry().Find(QString()), nullptr);
    EXPECT_EQ(Registry().Keys(0), QString()) << "the empty key sorts first";
    THostObjectLink a, b;
    // Links that were never given an address both bind to that entry.
    EXPECT_EQ(a.Host(), b.Host());
    EXPECT_EQ(a.Host(), Registry().Find(QString())->HostObject());
    EXPECT_EQ(Registry().GetHostObject(0), a.Host());
    // An index equal to Count is past the end and yields nullptr.
    EXPECT_EQ(Registry().GetHostObject(Registry().Count()), nullptr);
}

TEST(HostRegistry, LinkRecordStoresOnlyTheAddressAndBindsLazily)
{
    const QString name = UniqueName("Stream");
    THostObjectLink link;
    link.SetAdress(name);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    const qint64 written = link.WriteToStream(buffer);
    const QByteArray expectedHead = QByteArray("GODataFrameStr stream frame:") + testsupport::Hex("0F 00 00 00") +
                                    QByteArray("THostObjectLink") + testsupport::Hex("00 00 00 00");
    ASSERT_TRUE(buffer.data().startsWith(expectedHead));
    // Beyond the fixed head come 4 bytes, 2 bytes and 2 bytes per address character; a
    // 20-character address gives head + 46. Only the address is written, with no host data.
    EXPECT_EQ(written, expectedHead.size() + 4 + 2 + 2 * name.size());

    buffer.seek(0);
    qint64 read = 0;
    // Reads the record back through the generic factory with no owning object; read reports the
    // bytes consumed.
    std::unique_ptr<TGObgectAbstractData> copy = TGObgectAbstractData::CreateFromStreeam(buffer, nullptr, read);
    EXPECT_EQ(read, written);
    auto *copyLink = dynamic_cast<THostObjectLink *>(copy.get());
    ASSERT_NE(copyLink, nullptr);
    // Freshly read, the copy is not yet attached to any host.
    EXPECT_FALSE(copyLink->IsLinked());
    // Calling Host binds the copy to the same host as the original, which is why the container
    // then holds two links.
    EXPECT_EQ(copyLink->Host(), link.Host());
    EXPECT_EQ(Registry().Find(name)->Links().size(), 2);
}

TEST(HostRegistry, LinkListDeletesTheFirstOccurrence)
{
    THostObjectLink a, b;
    THostLinkList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    // Only the first of the two a entries goes, so the order b, a remains.
    list.Delete(&a);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0), &b);
    EXPECT_EQ(list.Items(1), &a);
    // nullptr is not in the list, so nothing changes.
    list.Delete(nullptr);
    EXPECT_EQ(list.Count(), 2);
}

} // namespace
