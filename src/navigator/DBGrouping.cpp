/*
 * Sorts names and records case-insensitively, groups records by the lines of a field, and finds
 * records matching a text. SortFolded does the sorting for both lists. It folds each key once and
 * sorts small index entries that carry the first folded units. It then rebuilds the list in that
 * order from a copy. Group and Find read records through the cache; Find also searches the user
 * entries of the current host directory.
 */
#include "navigator/DBGrouping.h"

#include "hosts/THostDirectorySource.h"
#include "navigator/TDBRecordCache.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace DBGrouping {

namespace {

// The order of QString::compare(Qt::CaseInsensitive), which compares folded code
// units: the folded keys compared by code unit. The first units of each key sit in
// the sorted array itself, so most comparisons never reach the strings.
template <typename T, typename TName> void SortFolded(QVector<T> &Items, TName Name)
{
    // Keys that differ within their first 12 folded units are ordered by the head alone.
    constexpr size_t kHead = 12;
    // Small, so that the sort moves little: the head, the length, the key's number.
    struct TKeyed
    {
        std::array<char16_t, kHead> Head;
        quint32 Size;
        quint32 Index;
    };
    const auto units = [](const QString &Key) {
        return std::u16string_view(reinterpret_cast<const char16_t *>(Key.utf16()), size_t(Key.size()));
    };
    std::vector<QString> keys;
    std::vector<TKeyed> keyed;
    keys.reserve(size_t(Items.size()));
    keyed.reserve(size_t(Items.size()));
    for (const T &item : std::as_const(Items)) {
        keys.push_back(Name(item).toCaseFolded());
        // keys grows in step with keyed, so keys[Index] is this entry's folded key.
        TKeyed k{{}, quint32(keys.back().size()), quint32(keyed.size())};
        // Copies at most 12 units. The unused head of a shorter key stays zero, and the comparator
        // never reads it because it stops at the shorter size.
        units(keys.back()).copy(k.Head.data(), kHead);
        keyed.push_back(k);
    }
    std::sort(keyed.begin(), keyed.end(), [&](const TKeyed &a, const TKeyed &b) {
        const size_t n = std::min({size_t(a.Size), size_t(b.Size), kHead});
        const int head = std::u16string_view(a.Head.data(), n).compare(std::u16string_view(b.Head.data(), n));
        if (head != 0)
            return head < 0;
        // When heads match and the shorter key ends within them, the shorter sorts first ("ab"
        // before "abc"). When both keys reach 12 units, the full keys decide.
        if (n < kHead)
            return a.Size < b.Size;
        return units(keys[a.Index]) < units(keys[b.Index]);
    });
    // A copy, because Items is overwritten while entries are still read by their old index.
    const QVector<T> items = Items;
    for (size_t i = 0; i < keyed.size(); ++i)
        Items[qsizetype(i)] = items[qsizetype(keyed[i].Index)];
}

} // namespace

void SortNames(QStringList &Names)
{
    SortFolded(Names, [](const QString &Name) { return Name; });
}

void SortByName(QVector<TDBRecord *> &Records)
{
    SortFolded(Records, [](const TDBRecord *Record) { return Record->Name; });
}

QString EmptyCaption() { return QStringLiteral("\"НЕ ЗАПОЛНЕНО\""); }

QMap<QString, QStringList> Group(const TDBRecordCache &Cache, const QStringList &Names, const QString &Field)
{
    QMap<QString, QStringList> groups;
    const int field = Cache.FieldIndex(Field);
    for (const QString &name : Names) {
        const TDBRecord *record = Cache.Find(name);
        if (!record)
            continue;
        // An unknown field (index below 0) puts every found record into the empty-key group.
        const QString value = field < 0 ? QString() : Cache.CellText(*record, field);
        if (value.isEmpty()) {
            groups[QString()] << record->Name;
            continue;
        }
        if (!value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'))) {
            groups[value] << record->Name;
            continue;
        }
        // A record joins once per distinct line: "A\nB\nA" joins A and B. An empty line, such as
        // one left by a trailing break, joins the empty-key group.
        QSet<QString> joined;
        for (const QString &line : value.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
            if (!joined.contains(line)) {
                joined.insert(line);
                groups[line] << record->Name;
            }
    }
    return groups;
}

QStringList Find(const TDBRecordCache &Cache, const QString &Text)
{
    // Uppercased once here and matched against uppercased values, alongside a case-insensitive
    // search for the raw text.
    const QString text = Text.toUpper();
    QSet<QString> logins;
    if (const THostDirectorySource *directory = THostDirectorySource::Current())
        directory->ForEachUser([&](const QString &Login, const QStringList &Values) {
            for (const QString &value : Values)
                if (value.toUpper().contains(text)) {
                    logins.insert(Login.toUpper());
                    // Ends this user's value loop after the first hit.
                    return;
                }
        });
    QStringList found;
    for (const TDBRecord *record : Cache.All()) {
        // Logins are compared in upper case on both sides.
        bool match = logins.contains(record->Value(Cache.UserLoginField()).toUpper());
        for (int i = 0; !match && i < record->Values.size(); ++i)
            match = record->Values.at(i).contains(Text, Qt::CaseInsensitive) ||
                    record->Values.at(i).toUpper().contains(text);
        if (match)
            found << record->Name;
    }
    // Plain code-unit order, not the folded order of SortNames.
    found.sort();
    return found;
}

} // namespace DBGrouping
