/*
 * Wraps libpq: TPgResult owns one result and frees it, while TPgConnection opens one connection,
 * runs plain commands and prepared statements, and turns every failure into std::runtime_error.
 * Run names each statement after a hash of its SQL text and prepares it once per connection,
 * remembering the names in FPrepared; parameters go as text or raw bytes as each TPgParam says.
 */
#include "PgConnection.h"

#include <libpq-fe.h>

#include <functional>
#include <stdexcept>

namespace ledger {

TPgResult::~TPgResult()
{
    // A moved-from result holds null, which PQclear ignores.
    PQclear(FResult);
}

int TPgResult::Rows() const
{
    return PQntuples(FResult);
}

std::string TPgResult::Text(int row, int col) const
{
    // The length comes from PQgetlength, so a binary cell holding zero bytes is copied whole.
    return std::string(PQgetvalue(FResult, row, col), size_t(PQgetlength(FResult, row, col)));
}

int TPgResult::Affected() const
{
    const char *count = PQcmdTuples(FResult);
    // Commands that report no row count give an empty string, read as 0.
    return count && *count ? std::atoi(count) : 0;
}

TPgConnection::TPgConnection(const std::string &uri) : FConn(PQconnectdb(uri.c_str()))
{
    if (PQstatus(FConn) != CONNECTION_OK) {
        // The message may quote the address but never the password.
        std::string message = PQerrorMessage(FConn);
        // libpq allocates the connection object even when connecting fails, so it is freed before
        // the throw.
        PQfinish(FConn);
        FConn = nullptr;
        throw std::runtime_error("cannot connect to PostgreSQL: " + message);
    }
    // Server notices, such as those from CREATE ... IF NOT EXISTS, are dropped instead of reaching
    // standard error.
    PQsetNoticeProcessor(FConn, [](void *, const char *) {}, nullptr);
}

TPgConnection::~TPgConnection()
{
    PQfinish(FConn);
}

bool TPgConnection::Healthy() const
{
    return PQstatus(FConn) == CONNECTION_OK;
}

void TPgConnection::Simple(const char *sql)
{
    // PQexec runs several statements in one string, which the schema script uses.
    PGresult *result = PQexec(FConn, sql);
    ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(std::string("PostgreSQL: ") + PQerrorMessage(FConn));
}

TPgResult TPgConnection::Run(const std::string &sql, const std::vector<TPgParam> &params, bool binaryResult)
{
    // The same SQL text always gives the same name, so a text is prepared once per connection.
    const std::string name = "q" + std::to_string(std::hash<std::string>{}(sql));
    auto check = [this](PGresult *result) {
        ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return TPgResult(result);
        std::string message = PQresultErrorMessage(result);
        PQclear(result);
        throw std::runtime_error("PostgreSQL: " + (message.empty() ? std::string(PQerrorMessage(FConn)) : message));
    };
    // A failed prepare throws before the name is recorded, so the next call prepares it again.
    if (!FPrepared.count(name)) {
        // No parameter types are given; the server infers them from the statement.
        check(PQprepare(FConn, name.c_str(), sql.c_str(), int(params.size()), nullptr));
        FPrepared.insert(name);
    }
    std::vector<const char *> values;
    std::vector<int> lengths, formats;
    for (const TPgParam &p : params) {
        // The pointers stay valid during the call because params outlives it.
        values.push_back(p.value.data());
        lengths.push_back(int(p.value.size()));
        formats.push_back(p.binary ? 1 : 0);
    }
    // A binary result applies to every column and is asked for bytea reads.
    return check(PQexecPrepared(FConn, name.c_str(), int(params.size()), values.data(), lengths.data(),
                                formats.data(), binaryResult ? 1 : 0));
}

bool TPgConnection::InTransaction() const
{
    // True for an open, failed or busy transaction alike, so a lease rolls back anything not idle.
    return PQtransactionStatus(FConn) != PQTRANS_IDLE;
}

} // namespace ledger
