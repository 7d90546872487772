#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The directory service as the program reads it: one search of all user accounts
// under a base, returning the raw values of the attributes asked for. Values carry
// no type here; the reader knows each attribute's syntax. Blocking; call it from a
// worker thread.
namespace platform {

struct DirectoryQuery
{
    QString base;
    QString filter = QStringLiteral("(objectClass=user)");
    QStringList attributes;
    int pageSize = 1000;
    int maxEntries = 150000;
    // The whole search, connection and bind included, ends after this long.
    int timeLimitMs = 120000;
    // Larger values (photos, certificates) are left out; so are values past the count.
    int maxValueBytes = 8192;
    int maxValuesPerAttribute = 1500;
};

struct DirectoryEntry
{
    // values[i] holds the values of query.attributes[i], in the order the server sent them.
    std::vector<std::vector<QByteArray>> values;
};

struct DirectoryOutcome
{
    enum class Status {
        Done,        // every entry was delivered
        LimitReached,// the client's entry limit cut the search short
        Unreachable, // no server answered
        BindRefused, // the server turned the credentials down, or none may be sent
        Failed,      // the search itself failed or stopped answering
        Cancelled    // the caller asked to stop
    };
    Status status = Status::Failed;
    QString error;
    int entries = 0;
    bool ok() const { return status == Status::Done || status == Status::LimitReached; }
};

class Directory
{
public:
    virtual ~Directory() = default;
    using EntrySink = std::function<void(DirectoryEntry &&entry)>;
    // Polled often; returning true ends the search soon with Status::Cancelled.
    using CancelCheck = std::function<bool()>;
    virtual DirectoryOutcome Search(const DirectoryQuery &query, const EntrySink &onEntry,
                                    const CancelCheck &cancelled) = 0;
};

} // namespace platform
