#pragma once
#include <QString>
#include <QStringList>

// What /etc/resolv.conf says about name service: the configured name servers in
// order, the local domain and the search list. Reading never fails: a missing or
// unreadable file gives empty lists.
class ResolvConf
{
public:
    static ResolvConf Read(const QString &fileName = QStringLiteral("/etc/resolv.conf"));
    static ResolvConf Parse(const QString &text);

    const QStringList &Nameservers() const { return FNameservers; }
    const QString &Domain() const { return FDomain; }
    const QStringList &Search() const { return FSearch; }
    // The first name server, or empty.
    QString FirstNameserver() const { return FNameservers.value(0); }

private:
    QStringList FNameservers;
    QString FDomain;
    QStringList FSearch;
};
