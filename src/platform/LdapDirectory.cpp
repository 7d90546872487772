/*
 * Runs one directory search per call over a fresh signed-in connection. Search builds a Session,
 * whose Run connects through LdapConnection and then asks for results page by page with the
 * paged-results control. Each entry is read into a DirectoryEntry whose value lists follow the
 * order of the query's attributes, then passed to the caller's sink as it arrives. The query's
 * limits on entries, values per attribute and value size bound what is kept. When the deadline
 * passes, the caller cancels or the entry cap is hit, the outstanding request is abandoned.
 */
#include "LdapDirectory.h"

#include "LdapConnection.h"

#include <QHash>
#include <QHostAddress>

#include <cstring>

namespace platform {

DirectoryLogin::~DirectoryLogin()
{
    // QByteArray shares its buffer between copies; wiping a shared buffer would erase the password
    // in copies still using it.
    if (!password.isEmpty() && !password.isDetached())
        return; // another copy still holds the bytes; the last one wipes them
    // explicit_bzero is not optimised away even though the bytes are never read again.
    if (!password.isEmpty())
        explicit_bzero(password.data(), size_t(password.size()));
}

namespace {

using Status = DirectoryOutcome::Status;

class Session
{
public:
    // The connection's deadline starts here, so the connect, the bind and every page share the
    // query's one time limit.
    Session(const DirectoryLogin &login, const DirectoryQuery &query, const Directory::CancelCheck &cancelled)
        : FQuery(query), FConnection(login, cancelled, query.timeLimitMs)
    {
    }

    DirectoryOutcome Run(const Directory::EntrySink &onEntry)
    {
        const DirectoryOutcome outcome = FConnection.Connect(LdapConnection::Transport::PlainToLoopback);
        if (outcome.status != Status::Done)
            return outcome;
        return Search(onEntry);
    }

private:
    DirectoryOutcome Search(const Directory::EntrySink &onEntry)
    {
        // The attribute list must be built before the first page, because each search request
        // points into it.
        BuildAttributeIndex();
        DirectoryOutcome outcome{Status::Done, {}, 0};
        // A null cookie asks for the first page. Each later page sends the cookie the previous
        // page returned.
        berval *cookie = nullptr;
        for (;;) {
            // The loop ends on the last page, on a failure, or on LimitReached, which EndOfPage
            // may set even when the server offers more pages.
            const bool more = SearchPage(onEntry, cookie, outcome);
            if (!more || outcome.status != Status::Done)
                break;
        }
        ber_bvfree(cookie);
        return outcome;
    }

    // One page; true when the server offers another one.
    bool SearchPage(const Directory::EntrySink &onEntry, berval *&cookie, DirectoryOutcome &outcome)
    {
        LDAP *ld = FConnection.Handle();
        LDAPControl *rawPage = nullptr;
        // pageSize is the number of entries the server should return per page.
        int rc = ldap_create_page_control(ld, ber_int_t(FQuery.pageSize), cookie, 0, &rawPage);
        if (rc != LDAP_SUCCESS) {
            outcome = LdapConnection::Fail(Status::Failed, LdapConnection::Error(rc));
            return false;
        }
        const LdapControlPtr page(rawPage);
        LDAPControl *controls[] = {page.get(), nullptr};
        const qint64 leftMs = FConnection.RemainingMs();
        // The server-side limit is whole seconds left, at least 1. Example: 2500 ms gives 2 s; 400
        // ms gives 1 s rather than 0, which would mean no limit.
        timeval serverLimit{long(qMax<qint64>(leftMs / 1000, 1)), 0};
        int msgid = 0;
        rc = ldap_search_ext(ld, FQuery.base.toUtf8().constData(), LDAP_SCOPE_SUBTREE,
                             FQuery.filter.toUtf8().constData(), FAttributes.data(), 0, controls, nullptr,
                             &serverLimit, LDAP_NO_LIMIT, &msgid);
        if (rc != LDAP_SUCCESS) {
            outcome = LdapConnection::Fail(LdapConnection::IsUnreachable(rc) ? Status::Unreachable : Status::Failed,
                                           LdapConnection::Error(rc));
            return false;
        }
        for (;;) {
            Status status = Status::Done;
            QString error;
            LdapMessagePtr message = FConnection.Next(msgid, status, error);
            if (!message) {
                // Abandoning tells the server to stop sending results for a search whose caller
                // has stopped waiting.
                ldap_abandon_ext(ld, msgid, nullptr, nullptr);
                outcome.status = status;
                outcome.error = error;
                return false;
            }
            const int type = ldap_msgtype(message.get());
            if (type == LDAP_RES_SEARCH_ENTRY) {
                // The cap is checked before reading, so exactly maxEntries entries reach the sink.
                // Example: with maxEntries 1000, the 1001st entry abandons the search.
                if (outcome.entries >= FQuery.maxEntries) {
                    ldap_abandon_ext(ld, msgid, nullptr, nullptr);
                    outcome.status = Status::LimitReached;
                    return false;
                }
                DirectoryEntry entry;
                // An entry whose DN cannot be read is skipped and not counted.
                if (ReadEntry(message.get(), entry)) {
                    ++outcome.entries;
                    onEntry(std::move(entry));
                }
            } else if (type == LDAP_RES_SEARCH_RESULT) {
                // The search result ends this page, and EndOfPage decides whether another page
                // follows.
                return EndOfPage(message.get(), cookie, outcome);
            }
            // Continuation references point at other servers; the search stays on this one.
        }
    }

    bool EndOfPage(LDAPMessage *result, berval *&cookie, DirectoryOutcome &outcome)
    {
        int code = LDAP_OTHER;
        LDAPControl **controls = nullptr;
        int rc = ldap_parse_result(FConnection.Handle(), result, &code, nullptr, nullptr, nullptr, &controls, 0);
        // A size-limit result still carries the entries sent so far, so it is accepted as a
        // partial answer.
        if (rc != LDAP_SUCCESS || (code != LDAP_SUCCESS && code != LDAP_SIZELIMIT_EXCEEDED)) {
            ldap_controls_free(controls);
            outcome.status = Status::Failed;
            outcome.error = LdapConnection::Error(rc != LDAP_SUCCESS ? rc : code);
            return false;
        }
        // The previous page's cookie is freed before it is replaced, so at most one is held at a
        // time.
        ber_bvfree(cookie);
        cookie = nullptr;
        bool more = false;
        if (LDAPControl *page = ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, controls, nullptr)) {
            ber_int_t estimate = 0;
            berval next{0, nullptr};
            if (ldap_parse_pageresponse_control(FConnection.Handle(), page, &estimate, &next) == LDAP_SUCCESS) {
                // An empty cookie from the server marks the last page.
                if (next.bv_len > 0) {
                    cookie = ber_bvdup(&next);
                    more = true;
                }
                ber_memfree(next.bv_val);
            }
        }
        ldap_controls_free(controls);
        // Set after reading the page control, so the caller learns the server cut the results
        // short even though the pages stop.
        if (code == LDAP_SIZELIMIT_EXCEEDED)
            outcome.status = Status::LimitReached;
        return more;
    }

    bool ReadEntry(LDAPMessage *message, DirectoryEntry &entry)
    {
        BerElement *ber = nullptr;
        berval dn{0, nullptr};
        if (ldap_get_dn_ber(FConnection.Handle(), message, &ber, &dn) != LDAP_SUCCESS)
            return false;
        // Slot i holds the values of the query's attribute i; attributes the server leaves out
        // stay empty.
        entry.values.resize(size_t(FQuery.attributes.size()));
        berval name{0, nullptr};
        berval *values = nullptr;
        while (ldap_get_attribute_ber(FConnection.Handle(), message, ber, &name, &values) == LDAP_SUCCESS && name.bv_val) {
            const int index = AttributeIndex(name);
            // Attributes the query did not ask for, or with no values, are skipped.
            if (index >= 0 && values)
                Keep(values, entry.values[size_t(index)]);
            ber_memfree(values);
            values = nullptr;
        }
        // Passing 0 frees the decoder but not its buffer, which belongs to the message.
        ber_free(ber, 0);
        return true;
    }

    void Keep(const berval *values, std::vector<QByteArray> &into) const
    {
        for (const berval *v = values; v->bv_val; ++v) {
            // Values beyond maxValuesPerAttribute are dropped.
            if (into.size() >= size_t(FQuery.maxValuesPerAttribute))
                break;
            // An oversized value is skipped whole, not cut short, and later smaller values may
            // still be kept.
            if (v->bv_len > ber_len_t(FQuery.maxValueBytes))
                continue;
            into.emplace_back(v->bv_val, qsizetype(v->bv_len));
        }
    }

    // Attribute names come back in the server's spelling, perhaps with options
    // ("memberOf;range=0-1499"); they are matched without regard to case.
    int AttributeIndex(const berval &name) const
    {
        QByteArray key(name.bv_val, qsizetype(name.bv_len));
        const qsizetype semicolon = key.indexOf(';');
        if (semicolon >= 0)
            key.truncate(semicolon);
        // Example: "memberOf;range=0-1499" becomes "memberof" and finds the index of whichever
        // spelling the query used. An unknown name gives -1.
        return FIndex.value(key.toLower(), -1);
    }

    void BuildAttributeIndex()
    {
        FNames.clear();
        // The index is keyed by lower-case names. A name listed twice maps to its later position.
        for (int i = 0; i < FQuery.attributes.size(); ++i) {
            FNames.push_back(FQuery.attributes.at(i).toUtf8());
            FIndex.insert(FNames.back().toLower(), i);
        }
        // The pointers are taken only after FNames is complete, since growing the vector could
        // move the arrays they point into.
        FAttributes.clear();
        for (QByteArray &n : FNames)
            FAttributes.push_back(n.data());
        // ldap_search_ext needs the attribute list to end with a null pointer.
        FAttributes.push_back(nullptr);
    }

    const DirectoryQuery &FQuery;
    LdapConnection FConnection;
    std::vector<QByteArray> FNames;
    std::vector<char *> FAttributes;
    QHash<QByteArray, int> FIndex;
};

} // namespace

LdapDirectory::LdapDirectory(DirectoryLogin login) : FLogin(std::move(login)) {}

DirectoryOutcome LdapDirectory::Search(const DirectoryQuery &query, const EntrySink &onEntry,
                                       const CancelCheck &cancelled)
{
    // A new Session per call means each search connects and signs in again, and no connection
    // outlives the call.
    Session session(FLogin, query, cancelled);
    return session.Run(onEntry);
}

bool LdapDirectory::IsLoopbackUri(const QString &uri)
{
    LDAPURLDesc *raw = nullptr;
    if (ldap_url_parse(uri.toUtf8().constData(), &raw) != LDAP_URL_SUCCESS)
        return false;
    const LdapUrlPtr url(raw);
    // ldapi goes through a local socket, so it counts as loopback.
    if (QByteArray(url->lud_scheme).toLower() == "ldapi")
        return true;
    const QHostAddress address(QString::fromUtf8(url->lud_host ? url->lud_host : ""));
    return !address.isNull() && address.isLoopback();
}

} // namespace platform
