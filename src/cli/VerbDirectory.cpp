/*
 * Implements the directory verb. It parses the options and, when a bind DN is given, reads the
 * password from a file. It then runs one query pass over an LDAP directory into a user table and
 * prints the table as JSON. A static Registrar adds the verb to the tool's verb table. Option
 * errors give the usage exit code, while failures in reading the password or querying the
 * directory give the failure exit code.
 */
#include "CliSupport.h"
#include "CliVerb.h"

#include "hosts/TADInfoThread.h"
#include "hosts/TDirectoryUserTable.h"
#include "platform/LdapDirectory.h"

#include <QFile>
#include <QJsonObject>
#include <QTextStream>

// korvanectl directory: one pass over a directory server, printing the user table the
// program's templates read, as one JSON object: logon name → {key → text}.
namespace {

const QString kVerb = QStringLiteral("directory");

struct Options
{
    QString uri;
    QString base;
    QString bindDn;
    QString passwordFile;
    QString error;
};

Options Parse(const QStringList &args)
{
    Options o;
    // Every accepted argument takes a value. There are no bare flags, so anything outside this
    // list is an error.
    const QStringList valued = {"--uri", "--base", "--bind-dn", "--password-file"};
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (!valued.contains(a)) {
            o.error = QStringLiteral("unknown argument %1").arg(a);
            return o;
        }
        // An option given as the last argument has no value and is rejected here.
        if (i + 1 >= args.size()) {
            o.error = QStringLiteral("%1 needs a value").arg(a);
            return o;
        }
        const QString value = args.at(++i);
        if (a == QLatin1String("--uri"))
            o.uri = value;
        else if (a == QLatin1String("--base"))
            o.base = value;
        else if (a == QLatin1String("--bind-dn"))
            o.bindDn = value;
        else
            o.passwordFile = value;
    }
    // The later comparison of the two isEmpty results is true when exactly one of bind DN and
    // password file is set.
    if (o.uri.isEmpty() || o.base.isEmpty())
        o.error = QStringLiteral("--uri and --base are required");
    else if (o.bindDn.isEmpty() != o.passwordFile.isEmpty())
        o.error = QStringLiteral("--bind-dn and --password-file go together");
    return o;
}

// The first line of the file: the password never appears on a command line.
bool ReadPassword(const QString &file, QByteArray &password, QTextStream &err)
{
    QByteArray bytes;
    if (!cli::ReadInput(file, bytes, err))
        return false;
    // Only the first line counts. A trailing CR is dropped too, so a file saved with CRLF endings
    // gives the same password.
    const qsizetype end = bytes.indexOf('\n');
    password = end < 0 ? bytes : bytes.left(end);
    if (password.endsWith('\r'))
        password.chop(1);
    // The rest of the read buffer is overwritten after the password is copied out of it.
    bytes.fill('\0');
    return true;
}

QJsonObject TableJson(const TDirectoryUserTable &table)
{
    QJsonObject root;
    const QStringList &keys = TDirectoryUser::Keys();
    for (const auto &[login, user] : *table.Users()) {
        QJsonObject values;
        // Values is indexed by each key's position in Keys(), so the JSON names come from Keys()
        // in that order.
        for (int i = 0; i < keys.size(); ++i)
            values.insert(keys.at(i), user->Values[size_t(i)]);
        root.insert(login, values);
    }
    return root;
}

int Run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const Options options = Parse(args);
    if (!options.error.isEmpty()) {
        cli::Complain(err, kVerb, options.error);
        return cli::kExitUsage;
    }
    platform::DirectoryLogin login;
    login.uri = options.uri;
    login.bindDn = options.bindDn;
    // Without a password file, login.password stays empty and no bind DN is set.
    if (!options.passwordFile.isEmpty() && !ReadPassword(options.passwordFile, login.password, err))
        return cli::kExitFailed;
    platform::LdapDirectory directory(login);
    TDirectoryUserTable table;
    const platform::DirectoryOutcome outcome =
        TADInfoThread::Pass(directory, TADInfoThread::Query(options.base), table, {});
    if (!outcome.ok()) {
        cli::Complain(err, options.uri, outcome.error);
        return cli::kExitFailed;
    }
    // Reaching the limit is not a failure. The complaint goes to err and the entries gathered so
    // far are still printed.
    if (outcome.status == platform::DirectoryOutcome::Status::LimitReached)
        cli::Complain(err, options.uri, QStringLiteral("stopped at %1 entries").arg(outcome.entries));
    return cli::PrintJson(out, TableJson(table));
}

const cli::Registrar registrar(cli::Verb{
    kVerb,
    QStringLiteral("directory --uri URI --base DN [--bind-dn DN --password-file FILE]   print the directory "
                   "user table as JSON (Kerberos ticket when no bind DN is given)"),
    Run});

} // namespace
