// The navigator against a real nodeledger-lite holding a few thousand records:
// refresh and merge, edits against server changes, refused saves, deletion, copies,
// the cache file and korvanectl inventory.
#ifdef NODELEDGER_LITE

#include "LedgerServer.h"
#include "ProgramRun.h"
#include "ServerTestSupport.h"

#include "navigator/TDBCacheFile.h"
#include "navigator/TDBNavigatorFrame.h"
#include "navigator/TDBNavigatorSync.h"
#include "navigator/TDBRecordCache.h"
#include "navigator/TDBRecordModel.h"
#include "navigator/TDBTreePage.h"
#include "project/TProject.h"

#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::TLedgerServer;
using testsupport::TLedgerUser;

// Every test imports these 3000 records into its own server.
constexpr int kRecords = 3000;

// Thousands of records on a loaded machine: more patience than the server tests'.
void Patient(TNLServerCoonnectionManager &M)
{
    // These limits raise the test defaults to a 15 s stall and a 60 s total.
    TServerLimits limits = TestLimits();
    limits.StallTimeoutMs = 15000;
    limits.TotalTimeoutMs = 60000;
    M.SetLimits(limits);
}

// Pads the number to four digits, so HostName(42) is "host0042.lan" and HostName(2999) is
// "host2999.lan".
QString HostName(int i) { return QStringLiteral("host%1.lan").arg(i, 4, 10, QLatin1Char('0')); }

// A client: a session, its record cache and its conversation with the server.
struct Client
{
    ManagerFixture F;
    TDBRecordCache Cache;
    // Sync is declared after F and Cache, so both exist when it is constructed from them.
    TDBNavigatorSync Sync{F.M(), Cache};
    QList<QPair<QString, QString>> Errors;
    QStringList SaveFailed;
    bool Saved = false;

    Client()
    {
        Patient(F.M());
        // Errors collects pairs of (title, text). The Saved handler keeps the names whose save
        // failed and flags that the reply arrived.
        QObject::connect(&Sync, &TDBNavigatorSync::ReplyError, [this](int, const QString &T, const QString &X) {
            Errors << qMakePair(T, X);
        });
        QObject::connect(&Sync, &TDBNavigatorSync::Saved, [this](const QStringList &Failed) {
            SaveFailed = Failed;
            Saved = true;
        });
    }
    bool Login(const TLedgerServer &Server, const QString &User)
    {
        F.M().DoLogin(User, QStringLiteral("pw-") + User, Server.BaseUrl());
        return WaitUntil([this] { return F.M().OnLine() && F.M().FieldList().Count() > 0; });
    }
    // One whole refresh cycle.
    bool Refresh()
    {
        // The Merged connection is removed after the wait, so a later refresh never touches this
        // local counter. A cycle counts as done once at least one merge has happened and
        // Refreshing is false, within 20 s.
        int merged = 0;
        const auto c = QObject::connect(&Sync, &TDBNavigatorSync::Merged, [&](int) { ++merged; });
        Sync.DoRequest();
        const bool done = WaitUntil([&] { return merged > 0 && !Sync.Refreshing(); }, 20000);
        QObject::disconnect(c);
        return done;
    }
    void Edit(const QString &Name, const QString &Field, const QString &Value)
    {
        TDBRecord *record = Cache.Find(Name);
        ASSERT_NE(record, nullptr);
        // EnsureField gives an index even for a field the cache lacks, which the noSuchField edit
        // relies on. MarkChanged then queues the record as a pending change for Save.
        Cache.SetValue(*record, Cache.EnsureField(Field), Value);
        Cache.MarkChanged(Name, Cache.FieldIndex(Field));
    }
    bool Save()
    {
        // Saved is reset first, so a flag left over from an earlier save is not taken as this
        // reply. If SaveChanges returns false, there is no wait.
        Saved = false;
        return Sync.SaveChanges() && WaitUntil([this] { return Saved; });
    }
    QString Value(const QString &Name, const QString &Field) const
    {
        const TDBRecord *record = Cache.Find(Name);
        // A missing record reads as "<absent>", which no imported value equals.
        return record ? record->Value(Cache.FieldIndex(Field)) : QStringLiteral("<absent>");
    }
};

class LedgerNavigatorTest : public ::testing::Test
{
protected:
    // The CSV is written once per suite, and every test's fresh server imports it in SetUp. %4
    // appears twice, so one arg(i) fills both. Row 12 is host0012.lan, Company 5 (12 % 7), Dept
    // 12, user12, +7 12.
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        QFile csv(Dir->filePath(QStringLiteral("inventory.csv")));
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write("nHost,plCompany,cOtd,nUserLogin,cTelephone\n");
        for (int i = 0; i < kRecords; ++i)
            csv.write(QStringLiteral("%1,Company %2,Dept %3,user%4,+7 %4\n")
                          .arg(HostName(i))
                          .arg(i % 7)
                          .arg(i % 13)
                          .arg(i)
                          .toUtf8());
    }
    static void TearDownTestSuite()
    {
        delete Dir;
        Dir = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(Server.IsRunning()) << Server.Error().toStdString();
        ASSERT_TRUE(Server.ImportInventory(Dir->filePath(QStringLiteral("inventory.csv"))));
    }

    static QTemporaryDir *Dir;
    // petr has only the "read" right. He is the user whose save is refused as a whole.
    TLedgerServer Server{QStringLiteral(NODELEDGER_LITE),
                         {TLedgerUser{QStringLiteral("ivan"), QStringLiteral("pw-ivan")},
                          TLedgerUser{QStringLiteral("olga"), QStringLiteral("pw-olga")},
                          TLedgerUser{QStringLiteral("petr"), QStringLiteral("pw-petr"), QStringLiteral("read")}}};
};

QTemporaryDir *LedgerNavigatorTest::Dir = nullptr;

} // namespace

TEST_F(LedgerNavigatorTest, RefreshFetchesEverythingThenOnlyChangesAndDropsDeletedRecords)
{
    Client a, b;
    ASSERT_TRUE(a.Login(Server, QStringLiteral("ivan")));
    ASSERT_TRUE(b.Login(Server, QStringLiteral("olga")));
    ASSERT_TRUE(a.Refresh());
    ASSERT_EQ(a.Cache.Count(), kRecords);
    EXPECT_EQ(a.Value(HostName(42), QStringLiteral("plCompany")), QStringLiteral("Company 0"));
    // After a full fetch the cache holds a data stamp, which the next refresh starts from.
    EXPECT_NE(a.Cache.MaxData(), TDBRecordCache::NoDataStamp());

    // Nothing changed: the records of the last stamp come again and change nothing.
    int changed = -1;
    QObject::connect(&a.Sync, &TDBNavigatorSync::Merged, [&](int n) { changed = n; });
    ASSERT_TRUE(a.Refresh());
    EXPECT_EQ(changed, 0);

    // B changes one record and deletes another; A's next cycle shows both.
    ASSERT_TRUE(b.Refresh());
    b.Edit(HostName(7), QStringLiteral("cOtd"), QStringLiteral("Склад"));
    ASSERT_TRUE(b.Save());
    EXPECT_TRUE(b.SaveFailed.isEmpty());
    bool deleted = false;
    QObject::connect(&b.Sync, &TDBNavigatorSync::Deleted, [&](const QStringList &Names) {
        deleted = Names == QStringList{HostName(8)};
    });
    b.Sync.DeleteItems({HostName(8)});
    ASSERT_TRUE(WaitUntil([&] { return deleted; }));
    EXPECT_EQ(b.Cache.Find(HostName(8)), nullptr);

    ASSERT_TRUE(a.Refresh());
    // Only host0007's edit counts as a change. The deletion of host0008 shows up as its absence
    // and a count of 2999.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(a.Value(HostName(7), QStringLiteral("cOtd")), QStringLiteral("Склад"));
    EXPECT_EQ(a.Cache.Find(HostName(8)), nullptr);
    EXPECT_EQ(a.Cache.Count(), kRecords - 1);
    EXPECT_TRUE(a.Errors.isEmpty()) << a.Errors.value(0).first.toStdString() << ": " << a.Errors.value(0).second.left(200).toStdString();
}

// Records asked for before the cache was cleared (the session or project changed) are
// not merged into it when they come.
TEST_F(LedgerNavigatorTest, RecordsAskedForBeforeAClearStayOut)
{
    Client a;
    ASSERT_TRUE(a.Login(Server, QStringLiteral("ivan")));
    // The cache is cleared while the request is in flight. Its records must not be merged, so the
    // count stays 0 until a new full refresh.
    a.Sync.DoRequest();
    a.Cache.Clear();
    ASSERT_TRUE(WaitUntil([&] { return !a.Sync.Refreshing(); }, 20000));
    EXPECT_EQ(a.Cache.Count(), 0);
    ASSERT_TRUE(a.Refresh());
    EXPECT_EQ(a.Cache.Count(), kRecords);
}

TEST_F(LedgerNavigatorTest, APendingEditSurvivesAServerChangeAndRefusedSavesStayPending)
{
    Client a, b, reader;
    ASSERT_TRUE(a.Login(Server, QStringLiteral("ivan")));
    ASSERT_TRUE(b.Login(Server, QStringLiteral("olga")));
    ASSERT_TRUE(a.Refresh());
    ASSERT_TRUE(b.Refresh());
    a.Edit(HostName(1), QStringLiteral("plCompany"), QStringLiteral("Mine"));
    b.Edit(HostName(1), QStringLiteral("plCompany"), QStringLiteral("Theirs"));
    b.Edit(HostName(1), QStringLiteral("cTelephone"), QStringLiteral("555"));
    ASSERT_TRUE(b.Save());
    ASSERT_TRUE(a.Refresh());
    // A's pending edit of plCompany survives B's save. B's change to cTelephone, a field A did not
    // touch, is taken from the server.
    EXPECT_EQ(a.Value(HostName(1), QStringLiteral("plCompany")), QStringLiteral("Mine"));
    EXPECT_EQ(a.Value(HostName(1), QStringLiteral("cTelephone")), QStringLiteral("555"));

    // A field the server does not know is refused: that record stays pending, the
    // other is saved.
    a.Edit(HostName(2), QStringLiteral("noSuchField"), QStringLiteral("x"));
    ASSERT_TRUE(a.Save());
    // Both host0001 and host0002 were pending. Only host0002, with the unknown field, stays
    // pending.
    EXPECT_EQ(a.SaveFailed, QStringList{HostName(2)});
    EXPECT_EQ(a.Cache.Changes().keys(), QStringList{HostName(2)});
    ASSERT_TRUE(b.Refresh());
    EXPECT_EQ(b.Value(HostName(1), QStringLiteral("plCompany")), QStringLiteral("Mine"));

    // A user without the inventory right is refused as a whole: nothing is cleared.
    ASSERT_TRUE(reader.Login(Server, QStringLiteral("petr")));
    ASSERT_TRUE(reader.Refresh());
    reader.Edit(HostName(3), QStringLiteral("plCompany"), QStringLiteral("Nope"));
    // The send itself succeeds, but the server answers with an error whose title is "Ошибка
    // сервера", and the pending change is kept.
    ASSERT_TRUE(reader.Sync.SaveChanges());
    ASSERT_TRUE(WaitUntil([&] { return !reader.Errors.isEmpty(); }));
    EXPECT_EQ(reader.Errors.first().first, QStringLiteral("Ошибка сервера"));
    EXPECT_TRUE(reader.Cache.HasChanges());
}

TEST_F(LedgerNavigatorTest, ACopyIsAddedUnderANewNameAndAnExistingNameIsRefusedBeforeSending)
{
    Client a;
    ASSERT_TRUE(a.Login(Server, QStringLiteral("ivan")));
    ASSERT_TRUE(a.Refresh());
    QString error;
    // Both refusals happen before anything is sent. A copy onto an existing name gets
    // CopyExistsText, and a name with a space and ';' gets BadNameText.
    EXPECT_FALSE(a.Sync.AddItemCopy(HostName(5), HostName(6), &error));
    EXPECT_EQ(error, TDBNavigatorSync::CopyExistsText());
    EXPECT_FALSE(a.Sync.AddItemCopy(HostName(5), QStringLiteral("bad name;rm"), &error));
    EXPECT_EQ(error, TDBNavigatorSync::BadNameText());

    QString added;
    QObject::connect(&a.Sync, &TDBNavigatorSync::CopyAdded, [&](const QString &Name) { added = Name; });
    ASSERT_TRUE(a.Sync.AddItemCopy(HostName(5), QStringLiteral("copy5.lan"), &error));
    ASSERT_TRUE(WaitUntil([&] { return !added.isEmpty(); }));
    EXPECT_EQ(added, QStringLiteral("copy5.lan"));
    // The copy takes its new name as nHost and keeps the other fields of host0005.
    EXPECT_EQ(a.Value(added, QStringLiteral("nHost")), added);
    EXPECT_EQ(a.Value(added, QStringLiteral("cOtd")), a.Value(HostName(5), QStringLiteral("cOtd")));
    // The next refresh brings the server's copy and keeps one record.
    ASSERT_TRUE(a.Refresh());
    // The server's copy merges into the record already added, so the cache ends with 3001 records,
    // not 3002.
    EXPECT_EQ(a.Cache.Count(), kRecords + 1);
}

TEST_F(LedgerNavigatorTest, ThePageKeepsItsRecordsInAPrivateCacheFileBetweenSessions)
{
    QTemporaryDir data;
    // XDG_DATA_HOME points into the temporary directory, so the cache file is created there.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const QString project = data.filePath(QStringLiteral("office.net"));
    TProject projectData;
    TTreeStructData page;
    page.SetCaption(QStringLiteral("Отделы"));
    page.Levels().push_back({QStringLiteral("cOtd"), 0});
    page.Levels().push_back({QStringLiteral("plCompany"), 0});
    projectData.TreeStructs().Add(page);
    QString file;
    {
        ManagerFixture f;
        Patient(f.M());
        TDBNavigatorFrame frame(f.M(), projectData);
        frame.SetProjectFileName([&] { return project; });
        f.M().DoLogin(QStringLiteral("ivan"), QStringLiteral("pw-ivan"), Server.BaseUrl());
        ASSERT_TRUE(WaitUntil([&] { return f.M().OnLine() && f.M().FieldList().Count() > 0; }));
        frame.Initialize();
        ASSERT_TRUE(WaitUntil([&] { return frame.Model().rowCount() == kRecords; }, 20000));
        // The grouping page: 13 departments, each with its companies under it.
        auto *tree = qobject_cast<TDBTreePage *>(frame.Pages()->widget(0));
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(tree->IsBuilt());
        // The levels are cOtd, then plCompany. This gives 13 departments. Because 13 and 7 have no
        // common factor, each department holds all seven companies.
        EXPECT_EQ(tree->topLevelItemCount(), 13);
        EXPECT_EQ(tree->topLevelItem(0)->childCount(), 7);
        tree->topLevelItem(0)->setSelected(true);
        // Departments 0 to 9 hold i = d, d + 13, …, up to 2999, which is 231 records, or 3000 / 13
        // + 1. Departments 10 to 12 hold 230.
        EXPECT_EQ(frame.Model().rowCount(), kRecords / 13 + 1);
        // A refresh that brings nothing new leaves the page as it is.
        const QTreeWidgetItem *first = tree->topLevelItem(0);
        bool merged = false;
        ASSERT_TRUE(WaitUntil([&] { return !frame.Sync().Refreshing(); }, 20000));
        QObject::connect(&frame.Sync(), &TDBNavigatorSync::Merged, [&] { merged = true; });
        frame.DoRequest();
        ASSERT_TRUE(WaitUntil([&] { return merged && !frame.Sync().Refreshing(); }, 20000));
        // The same item object, still selected, shows that a refresh with nothing new did not
        // rebuild the page.
        EXPECT_EQ(tree->topLevelItem(0), first);
        EXPECT_TRUE(tree->topLevelItem(0)->isSelected());
        // For a look at the page by hand: KORVANE_NAVIGATOR_SHOT=page.png.
        if (const QString shot = qEnvironmentVariable("KORVANE_NAVIGATOR_SHOT"); !shot.isEmpty()) {
            frame.resize(1280, 720);
            frame.show();
            tree->topLevelItem(1)->setExpanded(true);
            // A condition that is never true makes this a 500 ms pause, so the page can paint
            // before the grab.
            WaitUntil([] { return false; }, 500);
            frame.grab().save(shot);
        }
        // The upper-case text still finds user2999's record, host2999.lan.
        frame.Find(QStringLiteral("USER2999"));
        EXPECT_EQ(frame.Model().ListActiveItems(), QStringList{HostName(2999)});
        // The name is taken before UnInitialize. The file is checked after the frame is destroyed
        // at the end of the block.
        file = frame.CacheFileName();
        frame.UnInitialize();
    }
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(file.startsWith(data.path() + QStringLiteral("/Halvo/korvane/dbcashe/office-")));
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // The file must be owner read and write only, and its directory owner read, write and execute
    // only.
    EXPECT_EQ(QFileInfo(file).permissions() & (others | owner), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QFileInfo(QFileInfo(file).absolutePath()).permissions() & (others | owner), owner);
    // Another login or server has a file of its own.
    EXPECT_NE(DBCacheFile::FileName(project, Server.BaseUrl(), QStringLiteral("olga")), file);

    TDBRecordCache back;
    DBCacheFile::Read(back, file);
    EXPECT_EQ(back.Count(), kRecords);
    QString telephone;
    EXPECT_TRUE(back.FindValue(HostName(12), QStringLiteral("cTelephone"), telephone));
    // Reading the file back restores all 3000 records. host0012's telephone is "+7 12".
    EXPECT_EQ(telephone, QStringLiteral("+7 12"));
    // A project without a file name keeps no cache.
    EXPECT_TRUE(DBCacheFile::FileName(QString(), Server.BaseUrl(), QStringLiteral("ivan")).isEmpty());
}

TEST_F(LedgerNavigatorTest, KorvanectlInventoryPrintsTheMatchingRecordsAsCsv)
{
    QTemporaryDir dir;
    const QString pw = dir.filePath(QStringLiteral("pw"));
    QFile f(pw);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The password reaches korvanectl through a file, never on the command line.
    f.write("pw-ivan\n");
    f.close();
    const QStringList login{QStringLiteral("inventory"), QStringLiteral("--url"), Server.BaseUrl(),
                            QStringLiteral("--user"), QStringLiteral("ivan"), QStringLiteral("--password-file"), pw};
    testsupport::TProgramRun r = testsupport::RunProgram(
        QStringLiteral(KORVANECTL_PATH),
        login + QStringList{QStringLiteral("--filter"), QStringLiteral("(nUserLogin=\"user12\")"),
                            QStringLiteral("--fields"), QStringLiteral("nHost,cTelephone,plCompany")});
    ASSERT_EQ(r.code, 0) << r.err.constData();
    // Only user12's row matches: host0012.lan, +7 12, and Company 5, since 12 % 7 = 5.
    EXPECT_EQ(r.out, QByteArray("nHost,cTelephone,plCompany\nhost0012.lan,+7 12,Company 5\n"));

    r = testsupport::RunProgram(QStringLiteral(KORVANECTL_PATH),
                                login + QStringList{QStringLiteral("--fields"), QStringLiteral("a;b")});
    // A field list containing ';' is a usage error, exit code 2.
    EXPECT_EQ(r.code, 2);
    r = testsupport::RunProgram(QStringLiteral(KORVANECTL_PATH), login);
    ASSERT_EQ(r.code, 0) << r.err.constData();
    // With no filter and no fields, the output is the header plus one line per record, 3001 lines
    // in all. The default columns start with nHost and nDomain.
    EXPECT_EQ(r.out.count('\n'), kRecords + 1);
    EXPECT_TRUE(r.out.startsWith("nHost,nDomain,")) << r.out.left(100).constData();
}

#endif
