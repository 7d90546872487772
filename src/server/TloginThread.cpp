/*
 * Login worker. Each attempt takes credentials from the manager, posts them through Auth and wipes
 * the password. A failure is reported to the manager, which may set the next action and the sleep
 * time. On success the session data goes to the manager through NewSession. The wait handle is
 * signalled at the end and again in the destructor, so waiting workers are released either way.
 */
#include "server/TloginThread.h"

#include "server/TNLServerActions.h"
#include "server/TNLServerCoonnectionManager.h"
#include "server/TNLServerHttp.h"
#include "server/TWaitHandle.h"
#include "server/WipeText.h"

TloginThread::TloginThread(TNLServerCoonnectionManager *Owner)
    : TNLServerTransferMapThread(Owner), FHandle(std::make_shared<TWaitHandle>())
{
}

// This covers a thread destroyed before Execute reached its own signal; a second signal changes
// nothing.
TloginThread::~TloginThread() { FHandle->Signal(); }

bool TloginThread::Execute()
{
    Progress(QStringLiteral("Авторизация"));
    // aRetry keeps the loop going, aIgnore marks success and aAbort comes from a refused report.
    AuthDataRecEx.Action = aRetry;
    while (!Terminated() && AuthDataRecEx.Action == aRetry) {
        TAuthDataRecEx credentials;
        // The hand-over's result is ignored; the emptiness check below catches a fill that failed
        // or was refused.
        HandOver([&credentials](TNLServerCoonnectionManager &m) { return m.FillCredentials(credentials); });
        AuthDataRecEx.ServerURL = credentials.ServerURL;
        AuthDataRecEx.Login = credentials.Login;
        if (credentials.Login.isEmpty() || credentials.password.isEmpty() || credentials.ServerURL.isEmpty()) {
            WipeText(credentials.password);
            LoginReport(MissingParamsText(), false);
            continue;
        }
        // The base address is set on each attempt, since the manager may give a different server
        // each time.
        Http().SetBase(credentials.ServerURL);
        const TActionResult r = Actions().Auth(credentials.Login, credentials.password, AuthDataRecEx);
        WipeText(credentials.password);
        if (r.Ok)
            AuthDataRecEx.Action = aIgnore;
        else
            LoginReport(r.Message, AuthDataRecEx.IsProtoError);
    }
    bool accepted = false;
    // An abort or a stop skips NewSession and returns false.
    if (AuthDataRecEx.Action != aAbort && !Terminated())
        accepted = HandOver([this](TNLServerCoonnectionManager &m) { return m.NewSession(AuthDataRecEx); });
    FHandle->Signal();
    return accepted;
}

void TloginThread::LoginReport(const QString &Message, bool IsProtoError)
{
    AuthDataRecEx.ErrorMessage = Message;
    AuthDataRecEx.IsProtoError = IsProtoError;
    // Reset before each report, so the manager's answer alone decides the next wait, which Pause
    // takes as milliseconds.
    AuthDataRecEx.SleepTime = 1;
    // A refused or detached hand-over turns into aAbort, which ends the loop.
    if (!HandOver([this](TNLServerCoonnectionManager &m) { return m.LoginFailed(AuthDataRecEx); }))
        AuthDataRecEx.Action = aAbort;
    Pause(AuthDataRecEx.SleepTime);
}
