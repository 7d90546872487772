/*
 * Asks the user for the directory account and password, showing which server will be reached. A
 * changed account is stored in the settings. The password is stored in the platform secret store
 * only when the user asks for that. Both are then held for the running session.
 */
#include "app/TKorvaneMainForm.h"

#include "app/TDirectoryPasswordDialog.h"
#include "core/TSConf.h"
#include "hosts/TDirectoryCredentials.h"
#include "hosts/TDirectorySettings.h"
#include "platform/SecretStore.h"

// The window's side of the directory: the account and password it signs in with.

void TKorvaneMainForm::AskDirectoryPassword()
{
    TSConf &conf = TSConf::Instance();
    const TDirectorySettings settings = TDirectorySettings::Read(conf);
    const QString held = TDirectoryCredentials::Held().BindDn;
    QString server = settings.Uri;
    // With no URI configured, the server line says it will come from a DNS lookup of the domain,
    // or that nothing is set when there is no domain either.
    if (server.isEmpty())
        server = settings.Domain.isEmpty() ? QStringLiteral("не задан (настройка DirectoryURI)")
                                           : QStringLiteral("из DNS (_ldap._tcp.%1)").arg(settings.Domain);
    // The account field starts with the account already held in this session, else the configured
    // one.
    TDirectoryPasswordDialog dialog(server, held.isEmpty() ? settings.BindDn : held, this);
    if (FHooks.Exec(dialog) != QDialog::Accepted)
        return;
    QByteArray password = dialog.Password();
    // The account is no secret: it is kept for the next run; the password is not.
    if (dialog.BindDn() != settings.BindDn)
        conf.SetValue(QStringLiteral("DirectoryBindDN"), dialog.BindDn());
    QString error;
    // A failed store is only reported; the credentials are still held below for this session.
    if (dialog.Remember() &&
        !platform::SecretStore::StoreDirectoryPassword(settings.SecretUri(), dialog.BindDn(), password, error))
        Ask(QMessageBox::Warning, QStringLiteral("Пароль каталога"),
            QStringLiteral("Пароль не удалось сохранить в хранилище паролей (%1). Он будет использоваться до "
                           "закрытия программы.")
                .arg(error),
            QMessageBox::Ok);
    TDirectoryCredentials::Hold(dialog.BindDn(), password);
    // The local copy of the password bytes is overwritten once it has been handed over.
    password.fill('\0');
}
