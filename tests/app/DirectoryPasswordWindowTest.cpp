#include "MainFormFixture.h"
#include "core/TSConf.h"
#include "hosts/TDirectoryCredentials.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>

namespace {

using DirectoryPasswordWindow = MainFormTest;

// Whether any file under the settings folder holds the bytes.
bool SettingsHold(const QByteArray &bytes)
{
    TSConf::Instance().SaveAll();
    QDirIterator it(qEnvironmentVariable("KORVANE_CONFIG_DIR"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(bytes))
            return true;
    }
    return false;
}

} // namespace

// The password typed for the directory is held in memory for the run, filed in the
// desktop's password store only when asked (without a desktop session that fails with
// a warning, and the password still serves this run), and never written to the settings.
TEST_F(DirectoryPasswordWindow, ThePasswordIsHeldForTheRunAndNeverStoredInTheSettings)
{
    // No test may reach a real password store.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "");
    TDirectoryCredentials::Hold(QString(), QByteArray());
    auto form = MakeForm();
    form->show();
    Settle();
    QAction *command = form->findChild<QAction *>(QStringLiteral("mDirectoryPassword"));
    ASSERT_TRUE(command);

    const QString dn = QStringLiteral("CN=reader,DC=corp,DC=local");
    struct Case
    {
        const char *what;
        QByteArray password;
        bool remember;
        bool accept;
        QByteArray held;
        int warnings;
    };
    const Case cases[] = {
        {"cancelled", "s3cret-one", false, false, QByteArray(), 0},
        {"for this run", "s3cret-two", false, true, "s3cret-two", 0},
        {"remembered without a desktop session", "s3cret-three", true, true, "s3cret-three", 1},
    };
    for (const Case &c : cases) {
        Asked.clear();
        form->Hooks().Exec = [&](QDialog &dialog) {
            auto *bindDn = dialog.findChild<QLineEdit *>(QStringLiteral("BindDn"));
            auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("Password"));
            auto *remember = dialog.findChild<QCheckBox *>(QStringLiteral("Remember"));
            if (!bindDn || !password || !remember)
                return int(QDialog::Rejected);
            EXPECT_EQ(password->echoMode(), QLineEdit::Password);
            bindDn->setText(dn);
            password->setText(QString::fromUtf8(c.password));
            remember->setChecked(c.remember);
            return int(c.accept ? QDialog::Accepted : QDialog::Rejected);
        };
        command->trigger();
        EXPECT_EQ(TDirectoryCredentials::Held().Password, c.held) << c.what;
        EXPECT_EQ(TDirectoryCredentials::Held().BindDn, c.accept ? dn : QString()) << c.what;
        EXPECT_EQ(Asked.size(), c.warnings) << c.what << ": " << Asked.join(u'\n').toStdString();
        EXPECT_FALSE(SettingsHold(c.password)) << c.what;
    }
    // The account is no secret: it is kept, and offered the next time.
    EXPECT_EQ(TSConf::Instance().GetValue(QStringLiteral("DirectoryBindDN"), QString()), dn);
    QString offered;
    form->Hooks().Exec = [&](QDialog &dialog) {
        offered = dialog.findChild<QLineEdit *>(QStringLiteral("BindDn"))->text();
        return int(QDialog::Rejected);
    };
    command->trigger();
    EXPECT_EQ(offered, dn);
    TDirectoryCredentials::Hold(QString(), QByteArray());
}
