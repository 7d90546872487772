#pragma once
#include "SlapdServer.h"
#include "platform/LdapDirectory.h"

#include <gtest/gtest.h>

namespace testsupport {

// A suite of tests sharing one server: its SetUpTestSuite calls StartServer with the
// entries, its TearDownTestSuite StopServer; every test is skipped when the server
// could not start.
class SlapdTest : public ::testing::Test
{
protected:
    static void StartServer(const QString &ldif, bool tls = false)
    {
        server = new SlapdServer;
        reason.clear();
        if ((tls && !server->EnableTls()) || !server->Start(ldif))
            reason = server->Error();
    }
    static void StopServer()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
    }
    // The administrator's simple bind, without Kerberos.
    static platform::DirectoryLogin AdminLogin(const QByteArray &password = SlapdServer::kAdminPassword)
    {
        platform::DirectoryLogin login;
        login.uri = server->Uri();
        login.bindDn = SlapdServer::kAdminDn;
        login.password = password;
        login.useKerberos = false;
        return login;
    }

    static inline SlapdServer *server = nullptr;
    static inline QString reason;
};

} // namespace testsupport
