// Two windows bound to one nodeledger-lite: one publishes, locks, edits and saves; the
// other shows each change within seconds and cannot lock the map meanwhile.
#ifdef NODELEDGER_LITE

#include "LedgerServer.h"
#include "MainFormFixture.h"

#include "app/TMainFormServer.h"
#include "app/TMapPropertiesDialog.h"
#include "app/TProjectPropertiesDialog.h"
#include "editor/TGObjEditor.h"
#include "project/TProject.h"
#include "server/TMapRightsTable.h"
#include "server/TNLServerCoonnectionManager.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using testsupport::TLedgerServer;
using testsupport::TLedgerUser;

// Fixture that starts a nodeledger-lite process with two accounts and gives each test a scratch
// directory for saved files. Every test here asserts IsRunning before relying on the server.
class ServerInWindowTest : public MainFormTest
{
protected:
    // The executable path comes from the NODELEDGER_LITE macro. ivan and olga are the only
    // accounts the tests log in as, with these passwords.
    TLedgerServer Server{QStringLiteral(NODELEDGER_LITE),
                         {TLedgerUser{QStringLiteral("ivan"), QStringLiteral("pw-ivan")},
                          TLedgerUser{QStringLiteral("olga"), QStringLiteral("pw-olga")}}};
    // Receives the .net files written by mSaveAs and is removed together with the fixture.
    QTemporaryDir Dir;

    // Builds a window with a fresh project bound to the test server under Login, enables the
    // connection manager and logs in with the same base URL the project holds. It then waits up to
    // ten seconds for the session to come on-line. A timeout is only recorded as a failure and the
    // form is still returned, so later assertions fail instead of the test hanging.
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
        // qWaitFor keeps the event loop running while it waits, so the asynchronous login replies
        // can be processed.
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
    // The map is published and forced to all so the other user's window receives it. Leaving
    // read-only tool mode is what asks for the lock, and if that is refused the assertion prints
    // every question the window put.
    map->SetIsPublished(true);
    map->SetForceToAll(true);
    a->ShowMap(map, true);
    a->SetROToolMode(false);
    ASSERT_FALSE(map->ReadOnly()) << Asked.join(QLatin1Char('\n')).toStdString();
    map->SetDescription(QStringLiteral("версия 1"));
    // Saving uploads the published map. IsChanged being false afterwards shows the upload
    // finished, and ownership goes to the logged-in user.
    a->mSaveAs(Dir.filePath(QStringLiteral("a.net")));
    EXPECT_FALSE(map->IsChanged());
    EXPECT_EQ(map->Owner(), QStringLiteral("ivan"));

    // B receives it through the poll.
    TGObjEditor *copy = nullptr;
    // The assignment inside the predicate keeps the found copy. B only learns of the map by
    // polling, hence the eight-second allowance.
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
    // Questions are recorded as title|text, so only the title part is checked.
    EXPECT_TRUE(Asked.first().startsWith(QStringLiteral("Ошибка сервера|"))) << Asked.first().toStdString();

    // A's next save reaches B within seconds.
    map->SetDescription(QStringLiteral("версия 2"));
    // The map is saved to the same file again, and this second save carries the changed
    // description to the server.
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
    // The server is stopped after login, so the upload made during the save is the request that
    // fails.
    Server.Stop();
    // Short limits make the failing upload give up after 1000 ms without progress or 2000 ms in
    // total, instead of the manager's usual limits.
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

TEST_F(ServerInWindowTest, ThePropertiesOfAPublishedMapComeFromTheServerWithItsUsers)
{
    ASSERT_TRUE(Server.IsRunning()) << Server.Error().toStdString();
    auto a = BoundForm(QStringLiteral("ivan"), QStringLiteral("pw-ivan"));
    TGObjEditor *map = a->Maps().first();
    map->SetIsPublished(true);
    map->SetForceToAll(true);
    // Only ~All~ may read and nobody has full or write rights. ~All~ later appears in the rights
    // table as "Все".
    map->SetFullRight({});
    map->SetCanWrite({});
    map->SetCanRead({QStringLiteral("~All~")});
    a->ShowMap(map, true);
    a->SetROToolMode(false);
    ASSERT_FALSE(map->ReadOnly()) << Asked.join(QLatin1Char('\n')).toStdString();
    map->SetDescription(QStringLiteral("общая"));
    a->mSaveAs(Dir.filePath(QStringLiteral("a.net")));
    ASSERT_FALSE(map->IsChanged()) << Asked.join(QLatin1Char('\n')).toStdString();

    // The owner's dialog waits for the lock, the server's record and the user list,
    // then lets the owner add a user, who gets the read right only.
    QStringList offered, rows;
    bool waitedFirst = false, okEnabled = false, publishEnabled = false;
    // The hook replaces the modal exec of every dialog the window opens. Dialogs other than the
    // map properties still run normally.
    a->Hooks().Exec = [&](QDialog &dialog) {
        auto *props = dynamic_cast<TMapPropertiesDialog *>(&dialog);
        if (!props)
            return dialog.exec();
        // This is sampled before waiting: the dialog must open still waiting for the server, with
        // OK disabled.
        waitedFirst = props->WaitingForServer() && !props->OkButton()->isEnabled();
        // A ten-second limit rejects the dialog rather than letting a silent server hang the test.
        if (!QTest::qWaitFor([props] { return !props->WaitingForServer(); }, 10000))
            return int(QDialog::Rejected);
        okEnabled = props->OkButton()->isEnabled();
        publishEnabled = props->PublishCheck()->isEnabled() && props->PublishCheck()->isChecked();
        // ChooseUsers records the names the server offered and answers with olga twice in
        // different case plus ~All~, which is already present. The checks below then require a
        // single olga row.
        props->ChooseUsers = [&](const TValueList &users) {
            for (int i = 0; i < users.Count(); ++i)
                offered << users.Names(i);
            return QStringList{QStringLiteral("OLGA"), QStringLiteral("olga"), QStringLiteral("~All~")};
        };
        props->AddUserButton()->click();
        TMapRightsTable *table = props->RightsTable();
        for (int i = 0; i < table->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = table->topLevelItem(i);
            // Each row is encoded as name:ABC, one digit per checkbox in columns 1 to 3. OLGA:010
            // means only column 2, the read right, is checked.
            rows << row->text(0) + QLatin1Char(':') + QString::number(row->checkState(1) == Qt::Checked) +
                        QString::number(row->checkState(2) == Qt::Checked) +
                        QString::number(row->checkState(3) == Qt::Checked);
        }
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(a->EditMapProperties(map)) << Asked.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(waitedFirst);
    EXPECT_TRUE(okEnabled);
    EXPECT_TRUE(publishEnabled);
    // Sorted so the check does not depend on the order the server lists its users.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("ivan"), QStringLiteral("olga")}));
    EXPECT_TRUE(rows.contains(QStringLiteral("OLGA:010"))) << rows.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Все:010"))) << rows.join(QLatin1Char(' ')).toStdString();
    // A case-insensitive count of 1 shows that OLGA and olga collapsed into one row, and the first
    // spelling returned was kept.
    EXPECT_EQ(rows.filter(QStringLiteral("olga"), Qt::CaseInsensitive).size(), 1);
    EXPECT_TRUE(map->CanRead().contains(QStringLiteral("OLGA")));
    EXPECT_TRUE(map->IsPublished());

    // Olga may read the map now, but it is not hers: her dialog, once the server has
    // answered, lets her change nothing.
    auto b = BoundForm(QStringLiteral("olga"), QStringLiteral("pw-olga"));
    TGObjEditor *copy = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (copy = b->FindMapByGUID(map->GUID())) != nullptr; }, 8000));
    // The dialog is built directly instead of through the hook, set on-line and pointed at B's
    // manager, so the same waiting is checked for a user who does not own the map.
    TMapPropertiesDialog dialog(*copy, b.get());
    dialog.SetOnLine(true);
    dialog.AskServer(b->Server().Manager());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.WaitingForServer(); }, 10000));
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_FALSE(dialog.PublishCheck()->isEnabled());
    EXPECT_TRUE(dialog.TitleEdit()->isReadOnly());
}

TEST_F(ServerInWindowTest, TheProjectPropertiesBindAndUnbindTheProject)
{
    ASSERT_TRUE(Server.IsRunning()) << Server.Error().toStdString();
    auto form = MakeForm();
    form->mCreate();
    TNLServerCoonnectionManager &m = form->Server().Manager();
    // edit installs an Exec hook that drives the project properties dialog and then accepts it,
    // and triggers mProjProp to open the dialog. Each call replaces the previous hook.
    const auto edit = [&form](std::function<void(TProjectPropertiesDialog &)> drive) {
        form->Hooks().Exec = [drive](QDialog &dialog) {
            auto *properties = dynamic_cast<TProjectPropertiesDialog *>(&dialog);
            if (!properties)
                return dialog.exec();
            drive(*properties);
            return int(QDialog::Accepted);
        };
        form->PublicAction(QStringLiteral("mProjProp"))->trigger();
    };
    // Any value other than empty, so the first check proves the placeholder was actually read from
    // the field.
    QString placeholder = QStringLiteral("unset");
    edit([&](TProjectPropertiesDialog &d) {
        placeholder = d.PasswordEdit()->placeholderText();
        d.BindingCheck()->setChecked(true);
        // chopped(1) drops the last character of the base URL. The project is still expected to
        // end up holding the full BaseUrl.
        d.ServerAdressEdit()->setText(Server.BaseUrl().chopped(1));
        d.ServerLoginEdit()->setText(QStringLiteral("ivan"));
        // The password is typed key by key, as a user would enter it.
        QTest::keyClicks(d.PasswordEdit(), QStringLiteral("pw-ivan"));
    });
    // With no password held yet, the field shows no placeholder.
    EXPECT_TRUE(placeholder.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&m] { return m.OnLine(); }, 10000)) << Asked.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(form->Project().ServerBinding());
    EXPECT_EQ(form->Project().ServerAdress(), Server.BaseUrl());
    EXPECT_EQ(form->Project().ServerLogin(), QStringLiteral("ivan"));
    EXPECT_TRUE(form->PublicAction(QStringLiteral("mSave"))->isEnabled());

    // The held password is shown as hidden, never as text; unbinding ends the session.
    edit([&](TProjectPropertiesDialog &d) {
        placeholder = d.PasswordEdit()->placeholderText();
        EXPECT_TRUE(d.PasswordEdit()->text().isEmpty());
        d.BindingCheck()->setChecked(false);
    });
    EXPECT_EQ(placeholder, QStringLiteral("скрытый пароль"));
    EXPECT_FALSE(form->Project().ServerBinding());
    EXPECT_FALSE(m.Enablied());
    EXPECT_FALSE(m.OnLine());
    EXPECT_FALSE(form->Server().State().Bound);
}

#endif
