/*
 * Tests the scan wizard and the layout it uses to put found hosts on a map: where icons go, the
 * heading and lines placed above them, and how a second run stacks below the first. The namespace
 * fixture drives the wizard page by page over a real ICMP scan with name lookups stubbed out. It
 * then checks what ends up on the active map, what happens when a new map is cancelled, and that
 * cancelling or destroying the wizard mid-scan goes through. The range checks run without any
 * network.
 */
#include "TestNetns.h"

#include "editor/TGObjEditor.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPolyLine.h"
#include "gobjects/TGTextObject.h"
#include "hosts/THostContainerList.h"
#include "hosts/THostObjectLink.h"
#include "netinfo/TScanLayout.h"
#include "netinfo/TWizDlg.h"
#include "platform/IcmpPinger.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// With origin 20,100 and 48 by 40 icons, the expected points step 68 across and 60 down; index 14
// sits at 20 + 14 * 68 = 972, and index 15 would pass 1000, so it starts the next row.
TEST(ScanLayout, RowsOfIconsWrapAfterAThousandPixels)
{
    const struct { int index; QPoint at; } cases[] = {
        {0, {20, 100}}, {1, {88, 100}}, {14, {972, 100}}, {15, {20, 160}}, {16, {88, 160}}, {30, {20, 220}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scanlayout::IconPoint(QPoint(20, 100), c.index, 48, 40), c.at) << c.index;
}

// Objects of a map, by kind, and the addresses its icons are bound to in order.
struct MapContents
{
    int texts = 0, lines = 0;
    QStringList addresses;
};

// Walks the map's objects in order, counting text objects and polylines and collecting the address
// of every object whose data is a host link.
MapContents Contents(TGObjEditor &map)
{
    MapContents c;
    const TGObjectList &objects = *map.GObjects();
    for (int i = 0; i < objects.Count(); ++i) {
        TAbstractGObject *o = objects.Items(i);
        c.texts += dynamic_cast<TGTextObject *>(o) ? 1 : 0;
        c.lines += dynamic_cast<TGPolyLine *>(o) ? 1 : 0;
        if (const auto *link = dynamic_cast<const THostObjectLink *>(o->DataObject()))
            c.addresses << link->Adress();
    }
    return c;
}

TEST(ScanLayout, HeadingRuleAndBoundIcons)
{
    THostContainerList::Instance();
    TGObjEditor map;
    TGObjectList templates;
    templates.Add(std::make_unique<TGIconObject>(&templates));
    TAbstractGObject &icon = *templates.Items(0);
    const QStringList addresses = {QStringLiteral("pc1.test.lan"), QStringLiteral("10.0.0.7")};
    // Place returns how many icons it placed, one per address.
    EXPECT_EQ(scanlayout::Place(map, icon, addresses, QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.9"),
                                QDateTime(QDate(2026, 12, 16), QTime(20, 15))),
              2);
    const MapContents c = Contents(map);
    EXPECT_EQ(c.texts, 1);
    // Besides the heading text, two lines are drawn, so the first run leaves five objects: the
    // heading, two lines and two icons.
    EXPECT_EQ(c.lines, 2);
    EXPECT_EQ(c.addresses, addresses);
    const auto *heading = dynamic_cast<TGTextObject *>(map.GObjects()->Items(0));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->Caption(), QStringLiteral("Обновление от 16.12.2026 20:15 (сканирование сети 10.0.0.1 - 10.0.0.9)"));
    // A second run goes below the first.
    const int bottom = map.ObjectsRect().Bottom;
    scanlayout::Place(map, icon, {QStringLiteral("x")}, QString(), QString(), QDateTime::currentDateTime());
    // Items(5) is the first object the second run added; it starts 10 below the lowest point of
    // what was already on the map.
    EXPECT_EQ(map.GObjects()->Items(5)->Position().y(), bottom + 10);
}

class WizardInNamespace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        THostContainerList::Instance();
        if (!IcmpPinger().IsOpen())
            GTEST_SKIP() << IcmpPinger().ErrorString().toStdString();
        ns = std::make_unique<testsupport::TestNetns>();
        if (!ns->Ok())
            GTEST_SKIP() << ns->Reason().toStdString();
        // Only .7 is added, so a scan of .1 to .10 should find three addresses.
        ASSERT_TRUE(ns->AddPeerAddress(ns->Prefix() + ".7"));
        templates.Add(std::make_unique<TGIconObject>(&templates));
        // The host hands the wizard the template list and whatever map active points to, so each
        // test picks the target map by setting active.
        host.Templates = [this] { return &templates; };
        host.ActiveMap = [this] { return active; };
        host.MakeEditable = [] { return true; };
        // Names never leave the test: no server, and the system knows none.
        host.Resolver.FirstDnsServer = [] { return QString(); };
        host.Resolver.SystemLookup = [](const QString &, bool) {
            return platform::SystemLookupResult{platform::SystemLookupResult::Status::NotFound, {}, {}};
        };
    }

    // Runs the wizard to its last page over .1 .. .10 of the namespace.
    void ScanTo(TWizDlg &wizard)
    {
        wizard.SetTimeoutMs(500);
        // The first Next leaves the opening page for the range page.
        wizard.NextButton()->click();
        wizard.StartAddress()->setText(ns->Prefix() + ".1");
        wizard.EndAddress()->setText(ns->Prefix() + ".10");
        // Next is enabled only once both fields form a valid range.
        ASSERT_TRUE(wizard.NextButton()->isEnabled());
        wizard.NextButton()->click();
        // The scan starts on the click and keeps Next disabled until it ends.
        ASSERT_TRUE(wizard.Scanning());
        EXPECT_FALSE(wizard.NextButton()->isEnabled());
        QElapsedTimer clock;
        clock.start();
        // Results arrive through the event loop, so events are pumped until the scan ends or 10 s
        // pass.
        while (wizard.Scanning() && clock.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(wizard.Scanning());
        QStringList found;
        for (int i = 0; i < wizard.Results()->topLevelItemCount(); ++i)
            found << wizard.Results()->topLevelItem(i)->text(0);
        EXPECT_EQ(found, QStringList({ns->LocalIp(), ns->PeerIp(), ns->Prefix() + ".7"}));
        wizard.NextButton()->click();
        // After the results page, Next stays disabled until a template is chosen.
        wizard.TemplateList()->setCurrentRow(0);
        ASSERT_TRUE(wizard.NextButton()->isEnabled());
    }

    std::unique_ptr<testsupport::TestNetns> ns;
    TGObjectList templates;
    TWizDlgHost host;
    TGObjEditor *active = nullptr;
};

TEST_F(WizardInNamespace, FoundNodesGoOnTheActiveMap)
{
    TGObjEditor map;
    active = &map;
    TWizDlg wizard(host);
    ScanTo(wizard);
    // With a map active, the wizard offers that map by default, so the last Next places the icons
    // there.
    EXPECT_TRUE(wizard.ActivePageBox()->isChecked());
    wizard.NextButton()->click();
    EXPECT_EQ(Contents(map).addresses, QStringList({ns->LocalIp(), ns->PeerIp(), ns->Prefix() + ".7"}));
}

TEST_F(WizardInNamespace, CancelledNewMapPlacesNothing)
{
    TGObjEditor map;
    active = &map;
    host.NewTab = [] {}; // the user cancels the new map's properties
    TWizDlg wizard(host);
    ScanTo(wizard);
    // When unchecked, the wizard goes through NewTab instead of the active map; NewTab does
    // nothing here, so the existing map must stay empty.
    wizard.ActivePageBox()->setChecked(false);
    wizard.NextButton()->click();
    EXPECT_EQ(map.GObjects()->Count(), 0);
}

TEST_F(WizardInNamespace, CancelDuringTheScanStopsItAndClosingIsSafe)
{
    // Held through a pointer so the wizard can be destroyed while a scan is running.
    auto wizard = std::make_unique<TWizDlg>(host);
    wizard->SetTimeoutMs(5000);
    wizard->NextButton()->click();
    wizard->StartAddress()->setText(ns->Prefix() + ".1");
    wizard->EndAddress()->setText(ns->Prefix() + ".200");
    wizard->NextButton()->click();
    ASSERT_TRUE(wizard->Scanning());
    EXPECT_TRUE(wizard->CancelButton()->isEnabled());
    // Cancel stops the scan at once, without waiting for the 5 s probes, and enables Back again.
    wizard->CancelButton()->click();
    EXPECT_FALSE(wizard->Scanning());
    EXPECT_TRUE(wizard->BackButton()->isEnabled());
    // A new scan, then the wizard goes while it runs.
    wizard->BackButton()->click();
    // Back returns to the range page with the addresses kept, so Next starts a second scan.
    wizard->NextButton()->click();
    ASSERT_TRUE(wizard->Scanning());
    // Destroys the wizard during the scan; pumping events for 300 ms afterwards delivers anything
    // still queued from the scan after the destruction, and the test has no other check.
    wizard.reset();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST(ScanWizard, RangeChecks)
{
    TWizDlgHost host;
    TWizDlg wizard(host);
    QStringList asked;
    int answer = QMessageBox::No;
    // Replaces the wizard's question box: it records each text and returns answer, which is No
    // here, so any range that needs confirmation is refused.
    wizard.AskHook = [&](const QString &, const QString &text, int, int) {
        asked << text;
        return answer;
    };
    wizard.NextButton()->click();
    const struct { const char *from, *to; bool enabled; const char *message; } cases[] = {
        {"127.0.0.1", "127.0.0", false, nullptr},
        {"127.0.0.1", "255.255.255.255", false, nullptr},
        {"127.0.0.9", "127.0.0.1", true, "меньше начального"},
        {"127.0.0.0", "127.1.0.0", true, "65537"},
    };
    for (const auto &c : cases) {
        asked.clear();
        wizard.StartAddress()->setText(QString::fromLatin1(c.from));
        wizard.EndAddress()->setText(QString::fromLatin1(c.to));
        EXPECT_EQ(wizard.NextButton()->isEnabled(), c.enabled) << c.from << " " << c.to;
        if (!c.enabled)
            continue;
        // Answering No keeps the wizard on the range page, index 1, with no scan started.
        wizard.NextButton()->click();
        EXPECT_EQ(wizard.Page(), 1) << c.to;
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(QString::fromUtf8(c.message))) << asked[0].toStdString();
        EXPECT_FALSE(wizard.Scanning());
    }
}

} // namespace
