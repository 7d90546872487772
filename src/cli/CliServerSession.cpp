/*
 * Builds an HTTP client whose plain-remote limit comes from the login. Open then normalizes the
 * address, reads the password file, authenticates once and puts the returned session cookies on
 * the client. Open is where the client's base address and session are set, so Actions has neither
 * until it succeeds.
 */
#include "CliServerSession.h"

#include "CliSupport.h"

#include "server/ServerAddress.h"
#include "server/TNLServerActions.h"
#include "server/TNLServerHttp.h"
#include "server/WipeText.h"

#include <QTextStream>

namespace cli {

ServerSession::ServerSession(const ServerLogin &Login, QTextStream &Err) : FLogin(Login), FErr(Err)
{
    TServerLimits limits;
    limits.AllowPlainRemote = Login.allowHttp;
    FHttp = std::make_unique<TNLServerHttp>(limits);
    FActions = std::make_unique<TNLServerActions>(*FHttp);
}

ServerSession::~ServerSession() = default;

bool ServerSession::Open()
{
    const QString base = ServerAddress::Normalize(FLogin.url);
    // The transport is refused before the password file is even read.
    if (ServerAddress::Transport(base) == ServerAddress::ttPlainRemote && !FLogin.allowHttp)
        return Complain(FErr, base,
                        QStringLiteral("plain http to another machine sends the password unencrypted; "
                                       "use https or --allow-http"));
    QByteArray bytes;
    if (!ReadInput(FLogin.passwordFile, bytes, FErr))
        return false;
    QString password = QString::fromUtf8(bytes);
    // The raw bytes are zeroed once copied, and the string is wiped right after Auth, so the
    // password lives only for the call.
    bytes.fill('\0');
    // Trailing line ends are trimmed, so "secret\r\n" gives "secret". A file of only line breaks
    // counts as empty.
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    if (password.isEmpty())
        return Complain(FErr, FLogin.passwordFile, QStringLiteral("the password file is empty"));
    FHttp->SetBase(base);
    TAuthDataRecEx rec;
    const TActionResult r = FActions->Auth(FLogin.user, password, rec);
    WipeText(password);
    if (!r.Ok)
        return Failed(r);
    FHttp->SetSession(rec.Cookie_Login, rec.Cookie_password);
    return true;
}

bool ServerSession::Failed(const TActionResult &R) { return Complain(FErr, FHttp->Base(), R.Message); }

} // namespace cli
