// Two windows bound to one nodeledger-lite: one publishes, locks, edits and saves; the
// other shows each change within seconds and cannot lock the map meanwhile.
#ifdef NODELEDGER_LITE

#include "LedgerServer.h"
#include "MainFormFixture.h"

#include "app/TMainFormServer.h"
#include "editor/TGObjEditor.h"
#include "project/TProject.h"
#include "server/TNLServerCoonnectionManager.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using testsupport::TLedgerServer;
using testsupport::TLedgerUser;

class ServerInWindowTest : public MainFormTest
{
protected:
    TLedgerServer Server{QStringLiteral(NODELEDGER_LITE),
                         {TLedgerUser{QStringLiteral("ivan"), QStringLiteral("pw-ivan")},
                          TLedgerUser{QStringLiteral("olga"), QStringLiteral("pw-olga")}}};
    QTemporaryDir Dir;

    std::unique_ptr<TKorvaneMainForm> BoundForm(const QString &Login, const QString &Password)
    {
        auto form = MakeForm();
        form->mCreate();
        form->Project().SetServerBinding(true);
        form->Project().SetServerAdress(Server.BaseUrl());
        form->Project().SetServerLogin(Login);
        TNLServerCoonnectionManager &m = form->Server().Manager();
        m.SetEnablied(true);
        m.DoLogin(Login, Password, Server.BaseUrl());
        EXPECT_TRUE(QTest::qWaitFor([&m] { return m.OnLine(); }, 10000));
        return form;
    }
};

} // namespace

TEST_F(ServerInWindowTest, APublishedMapIsSharedLockedAndUpdated)
{
    ASSERT_TRUE(Server.IsRunning()) << Server.Error().toStdString();
    auto a = BoundForm(QStringLiteral("ivan"), QStringLiteral("pw-ivan"));
    auto b = BoundForm(QStringLiteral("olga"), QStringLiteral("pw-olga"));
    EXPECT_TRUE(a->Server().State().OnLine);

    // A publishes its map for everyone, editing it under a lock, and saves.
    TGObjEditor *map = a->Maps().first();
    map->SetIsPublished(true);
    map->SetForceToAll(true);
    a->ShowMap(map, true);
    a->SetROToolMode(false);
    ASSERT_FALSE(map->ReadOnly()) << Asked.join(QLatin1Char('\n')).toStdString();
    map->SetDescription(QStringLiteral("версия 1"));
    a->mSaveAs(Dir.filePath(QStringLiteral("a.net")));
    EXPECT_FALSE(map->IsChanged());
    EXPECT_EQ(map->Owner(), QStringLiteral("ivan"));

    // B receives it through the poll.
    TGObjEditor *copy = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (copy = b->FindMapByGUID(map->GUID())) != nullptr; }, 8000));
    EXPECT_EQ(copy->Description(), QStringLiteral("версия 1"));
    EXPECT_TRUE(copy->IsPublished());
    EXPECT_TRUE(copy->ReadOnly());

    // While A edits, B is refused the lock and stays read-only, told why.
    Asked.clear();
    b->ShowMap(copy, true);
    b->SetROToolMode(false);
    EXPECT_TRUE(copy->ReadOnly());
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked.first().startsWith(QStringLiteral("Ошибка сервера|"))) << Asked.first().toStdString();

    // A's next save reaches B within seconds.
    map->SetDescription(QStringLiteral("версия 2"));
    a->mSaveAs(Dir.filePath(QStringLiteral("a.net")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return copy->Description() == QStringLiteral("версия 2"); }, 6000));

    // A leaves edit mode: the lock goes, and B may now edit.
    a->SetROToolMode(true);
    EXPECT_TRUE(map->ReadOnly());
    // A's unlock is sent without waiting for it, so B's first ask may still find the
    // lock held; B asks again as a user would, for a few seconds at most.
    for (int attempt = 0; attempt < 10 && copy->ReadOnly(); ++attempt) {
        Asked.clear();
        b->SetROToolMode(false);
        (void)QTest::qWaitFor([&] { return !copy->ReadOnly() || !Asked.isEmpty(); }, 1000);
        if (copy->ReadOnly())
            QTest::qWait(300);
    }
    EXPECT_FALSE(copy->ReadOnly()) << Asked.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ServerInWindowTest, AnUnreachableServerNeverHoldsTheSave)
{
    ASSERT_TRUE(Server.IsRunning()) << Server.Error().toStdString();
    auto a = BoundForm(QStringLiteral("ivan"), QStringLiteral("pw-ivan"));
    TGObjEditor *map = a->Maps().first();
    map->SetIsPublished(true);
    map->SetDescription(QStringLiteral("не отправлено"));
    Server.Stop();
    TServerLimits quick;
    quick.StallTimeoutMs = 1000;
    quick.TotalTimeoutMs = 2000;
    a->Server().Manager().SetLimits(quick);
    // The upload fails; "Yes" keeps the map as a local copy and the file is written.
    Answer = QMessageBox::Yes;
    const QString file = Dir.filePath(QStringLiteral("down.net"));
    a->mSaveAs(file);
    EXPECT_TRUE(Asked.contains(QStringLiteral("Ошибка отправки схем на сервер|Сохранить неотправленные схемы в файл как копии?")))
        << Asked.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(map->IsPublished());
    EXPECT_TRUE(map->Title().startsWith(QStringLiteral("Копия - ")));
}

#endif
