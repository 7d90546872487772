/*
 * Builds the search set in three steps, and their order matters. First, directory users matching
 * the text add their logons. Next, hosts whose first user is one of those logons add their
 * addresses. Last, inventory records add their host when their user is in the set or their values
 * match. TSearchSet keeps a sorted, case-insensitive list, so its lookups are binary searches.
 */
#include "hosts/TFindCashe.h"

#include "core/TValueList.h"
#include "hosts/THostContainerList.h"
#include "hosts/THostDirectorySource.h"
#include "hosts/THostInventorySource.h"
#include "hosts/THostObject.h"

#include <algorithm>

namespace {

class TSearchSet
{
public:
    bool Contains(const QString &text) const
    {
        const auto it = std::lower_bound(FItems.begin(), FItems.end(), text, Less);
        // The equality check also ignores case, so "PC1" is found for "pc1".
        return it != FItems.end() && it->compare(text, Qt::CaseInsensitive) == 0;
    }
    void Add(const QString &text)
    {
        const auto it = std::lower_bound(FItems.begin(), FItems.end(), text, Less);
        // The first spelling added is kept; later spellings that differ only in case are dropped.
        if (it == FItems.end() || it->compare(text, Qt::CaseInsensitive) != 0)
            FItems.insert(it, text);
    }
    QStringList Items() const { return FItems; }

private:
    static bool Less(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; }
    QStringList FItems;
};

bool AnyContains(const QStringList &values, const QString &upperText)
{
    // Matching ignores case by upper-casing both sides; the caller passes the text already
    // upper-cased.
    return std::any_of(values.begin(), values.end(),
                       [&upperText](const QString &value) { return value.toUpper().contains(upperText); });
}

} // namespace

QStringList TFindCashe::Make(const QString &FindStr, const THostDirectorySource *Users,
                             const THostInventorySource *Records, const THostContainerList *Hosts)
{
    TSearchSet set;
    // The find text itself is in the set, so a record whose user equals the typed text matches
    // even without a directory.
    set.Add(FindStr);
    const QString upper = FindStr.toUpper();
    if (Users)
        Users->ForEachUser([&](const QString &login, const QStringList &values) {
            if (AnyContains(values, upper))
                set.Add(login);
        });
    // The host step runs only when a directory source is also given.
    if (Users && Hosts)
        for (int i = 0; i < Hosts->Count(); ++i) {
            const THostObject *host = Hosts->GetHostObject(i);
            // A null host is skipped.
            const QString user = host ? host->PropertyList().Items(QStringLiteral("adFirstUser")) : QString();
            if (!user.isEmpty() && !host->Adress().isEmpty() && set.Contains(user))
                set.Add(host->Adress());
        }
    if (Records)
        Records->ForEachRecord([&](const QString &host, const QString &userLogin, const QStringList &values) {
            if (set.Contains(userLogin) || AnyContains(values, upper))
                set.Add(host);
        });
    return set.Items();
}
