#pragma once
#include <QString>

#include <memory>

class QTextStream;
class TNLServerActions;
class TNLServerHttp;
struct TActionResult;

namespace cli {

// What a verb needs to log in to an inventory server.
struct ServerLogin
{
    QString url;
    QString user;
    QString passwordFile;
    bool allowHttp = false;
};

// One session with the server for a verb's lifetime: the password is read from its
// file, sent once and wiped; plain http goes only to this machine unless allowed.
class ServerSession
{
public:
    ServerSession(const ServerLogin &Login, QTextStream &Err);
    ~ServerSession();
    bool Open();
    // Tells err what failed; returns false.
    bool Failed(const TActionResult &R);
    TNLServerActions &Actions() { return *FActions; }

private:
    ServerLogin FLogin;
    QTextStream &FErr;
    std::unique_ptr<TNLServerHttp> FHttp;
    std::unique_ptr<TNLServerActions> FActions;
};

} // namespace cli
