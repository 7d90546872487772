/*
 * Implements the inventory verb. It parses the login and query options and opens a server session.
 * When no --fields are given, it asks the server for its field list. It then requests the records
 * matching the filter through the generic request and merges the reply into a record cache. The
 * output is CSV: a header row of field names, then one row per record in case-insensitive name
 * order. Usage errors give the usage exit code, and session or reply failures give the failure
 * exit code.
 */
#include "CliServerSession.h"
#include "CliSupport.h"
#include "CliVerb.h"

#include "core/EKorvaneError.h"
#include "core/TValueList.h"
#include "navigator/TDBRecordCache.h"
#include "server/ServerReply.h"
#include "server/TNLServerActions.h"

#include <QTextStream>

// korvanectl inventory: the records of an inventory server that match a filter, as
// CSV with a header row of field names.
namespace {

struct Options
{
    cli::ServerLogin login;
    // Sent as the filter when --filter is not given.
    QString filter = QStringLiteral("(true)");
    QStringList fields;
    QString error;
};

Options Parse(const QStringList &args)
{
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // A valued option given as the last argument has no value, so it falls through to the
        // unknown-argument error.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--url") && hasValue)
            o.login.url = args.at(++i);
        else if (a == QLatin1String("--user") && hasValue)
            o.login.user = args.at(++i);
        else if (a == QLatin1String("--password-file") && hasValue)
            o.login.passwordFile = args.at(++i);
        else if (a == QLatin1String("--filter") && hasValue)
            o.filter = args.at(++i);
        else if (a == QLatin1String("--fields") && hasValue)
            o.fields = args.at(++i).split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (a == QLatin1String("--allow-http"))
            o.login.allowHttp = true;
        else
            return o.error = QStringLiteral("unknown argument %1").arg(a), o;
    }
    if (o.login.url.isEmpty() || o.login.user.isEmpty() || o.login.passwordFile.isEmpty())
        return o.error = QStringLiteral("--url, --user and --password-file are required"), o;
    // Names are trimmed before validation, so "--fields a, b" yields "a" and "b". An empty fields
    // list is left for the server to fill.
    for (QString &field : o.fields) {
        field = field.trimmed();
        if (!TDBRecordCache::IsFieldName(field))
            return o.error = QStringLiteral("bad field name %1").arg(field), o;
    }
    return o;
}

// Quotes a cell only when it holds a comma, quote or line break, doubling inner quotes. For
// example, a"b becomes "a""b", while ab is left as is.
QString CsvCell(const QString &Value)
{
    if (!Value.contains(QLatin1Char(',')) && !Value.contains(QLatin1Char('"')) &&
        !Value.contains(QLatin1Char('\n')) && !Value.contains(QLatin1Char('\r')))
        return Value;
    return QLatin1Char('"') + QString(Value).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The server's field list, names that may be fields only.
bool ServerFields(cli::ServerSession &s, QStringList &Fields)
{
    QStringList payload;
    const TActionResult r =
        s.Actions().Text(QStringLiteral("field_list"), {{QStringLiteral("null"), QStringLiteral("Null")}}, payload);
    if (!r.Ok)
        return s.Failed(r);
    TValueList list;
    try {
        list.SetURLEncodedINI(ServerReply::Join(payload));
    } catch (const EKorvaneError &e) {
        return s.Failed(TActionResult::Failed(seServerInternalError, e.Message()));
    }
    for (int i = 0; i < list.Count(); ++i)
        if (TDBRecordCache::IsFieldName(list.Names(i)))
            Fields << list.Names(i);
    return true;
}

int RunInventory(const QStringList &args, QTextStream &out, QTextStream &err)
{
    Options o = Parse(args);
    if (!o.error.isEmpty())
        return cli::Complain(err, QStringLiteral("inventory"), o.error), cli::kExitUsage;
    cli::ServerSession s(o.login, err);
    if (!s.Open())
        return cli::kExitFailed;
    if (o.fields.isEmpty() && !ServerFields(s, o.fields))
        return cli::kExitFailed;
    // Through the generic request, as the navigator asks: a large reply may come zipped.
    const QStringList reply = s.Actions().Generic(
        QStringLiteral("korvanetools.php?action=filter_get"),
        {{QStringLiteral("fields"), o.fields.join(QLatin1Char(','))}, {QStringLiteral("filter"), o.filter}});
    QStringList payload;
    // Any reply that IsOk rejects is reported with the whole reply joined by spaces.
    if (!ServerReply::IsOk(reply, &payload))
        return s.Failed(TActionResult::Failed(seServerInternalError, reply.join(QLatin1Char(' ')))), cli::kExitFailed;
    TDBRecordCache records;
    records.MergeReply(payload);
    // Records are sorted by name, ignoring case, so the row order does not depend on the reply's
    // order.
    QStringList names = records.Names();
    names.sort(Qt::CaseInsensitive);
    QStringList header;
    QList<int> columns;
    for (const QString &field : o.fields) {
        header << CsvCell(field);
        // EnsureField gives each requested field a column index, so the columns follow the order
        // of o.fields.
        columns << records.EnsureField(field);
    }
    out << header.join(QLatin1Char(',')) << '\n';
    for (const QString &name : names) {
        const TDBRecord *record = records.Find(name);
        QStringList cells;
        for (int column : columns)
            cells << CsvCell(record->Value(column));
        out << cells.join(QLatin1Char(',')) << '\n';
    }
    return 0;
}

const cli::Registrar registrar(cli::Verb{
    QStringLiteral("inventory"),
    QStringLiteral("inventory --url URL --user NAME --password-file F [--allow-http] [--filter TEXT] "
                   "[--fields a,b,c] - the matching inventory records as CSV"),
    &RunInventory});

} // namespace
