#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace ledger {

// One statement parameter: text, or raw bytes for a bytea column.
struct TPgParam
{
    std::string value;
    bool binary = false;
    TPgParam(std::string v) : value(std::move(v)) {}
    TPgParam(const char *v) : value(v) {}
    TPgParam(int64_t v) : value(std::to_string(v)) {}
    static TPgParam Bytes(std::string v)
    {
        TPgParam p(std::move(v));
        p.binary = true;
        return p;
    }
};

// The rows of one statement; cells as text (or raw bytes when asked so).
class TPgResult
{
public:
    explicit TPgResult(pg_result *result) : FResult(result) {}
    ~TPgResult();
    TPgResult(TPgResult &&other) noexcept : FResult(other.FResult) { other.FResult = nullptr; }
    TPgResult(const TPgResult &) = delete;
    int Rows() const;
    std::string Text(int row, int col) const;
    int64_t Int(int row, int col) const { return std::stoll(Text(row, col)); }
    int Affected() const;

private:
    pg_result *FResult;
};

// One libpq connection with the statements it has prepared.
class TPgConnection
{
public:
    explicit TPgConnection(const std::string &uri); // throws std::runtime_error
    ~TPgConnection();
    // Prepares the statement on first use, then runs it with the parameters.
    TPgResult Run(const std::string &sql, const std::vector<TPgParam> &params = {}, bool binaryResult = false);
    void Simple(const char *sql); // BEGIN, COMMIT, ROLLBACK, schema
    bool Healthy() const;
    bool InTransaction() const;

private:
    pg_conn *FConn = nullptr;
    std::set<std::string> FPrepared;
};

} // namespace ledger
