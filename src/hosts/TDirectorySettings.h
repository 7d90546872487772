#pragma once
#include "TADInfoThread.h"
#include "platform/LdapDirectory.h"

#include <QString>

#include <optional>

class TSConf;

// Where the directory is and how to log in, read from the settings on the main
// thread: DirectoryURI (else the SRV record _ldap._tcp of the machine's DNS domain),
// DirectoryBase (else the base built from that domain), DirectoryBindDN (its
// password comes from what the user typed this run or from the secret store, never
// from the settings) and DirectoryCACert.
struct TDirectorySettings
{
    QString Uri;
    QString Base;
    QString BindDn;
    QString CaFile;
    QString Domain;
    QString DnsServer;

    static TDirectorySettings Read(TSConf &Settings);
    // The server a password is filed under in the secret store: DirectoryURI, or the
    // DNS record it is looked up by when that setting is empty.
    QString SecretUri() const;
    // How to sign in to the directory (server looked up in DNS when not set, password
    // from what the user typed or the secret store); none when there is no way to sign
    // in. Meant for a worker thread.
    std::optional<platform::DirectoryLogin> MakeLogin() const;
    // The source of one pass; looks the server up and fetches the password, so it is
    // meant for the directory thread.
    TADInfoThread::TSource MakeSource() const;
};

// Starts the program's one directory thread over the settings and makes its table
// the directory source of the host layer; the table lives to the end of the process.
TADInfoThread *StartDirectoryThread(TSConf &Settings);
