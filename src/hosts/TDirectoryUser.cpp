/*
 * Maps a directory entry onto a fixed list of template keys. One layout, built on first use from
 * DirectoryAttributes(), assigns slots in this order: "ad_" plus the name of each attribute, then
 * the bare name of each multi-valued attribute, then "ad_nameabr" and, if not already present,
 * "ad_ou". Slot i of the first block is therefore attribute i, which FromEntry relies on when it
 * fills a user's values.
 */
#include "TDirectoryUser.h"

#include "DirectoryAttributes.h"
#include "DirectoryValueText.h"
#include "platform/Directory.h"
#include "platform/DistinguishedName.h"

#include <QHash>

namespace {

struct TKeyLayout
{
    QStringList Keys;
    // The index is keyed in lower case, so KeyIndex finds "ad_CN" as "ad_cn".
    QHash<QString, int> Index; // lower-case key → slot
    std::vector<int> BareSlot; // by attribute: slot of its bare name, or -1
    int UpnAttribute = -1;
    int NameAbr = -1;
    int Ou = -1;
    int GivenName = -1;
    int DistinguishedName = -1;

    TKeyLayout()
    {
        const auto &attributes = DirectoryAttributes();
        for (const TDirectoryAttribute &a : attributes)
            Add(QStringLiteral("ad_") + a.Name);
        for (size_t i = 0; i < attributes.size(); ++i) {
            const TDirectoryAttribute &a = attributes[i];
            // BareSlot is aligned with the attribute list, one entry per attribute.
            BareSlot.push_back(a.MultiValued ? Add(a.Name) : -1);
            if (a.Name == QLatin1String("userPrincipalName"))
                UpnAttribute = int(i);
        }
        NameAbr = Add(QStringLiteral("ad_nameabr"));
        // "ad_ou" names the attribute ou too; the unit taken from the user's own name
        // replaces it, while the bare "ou" keeps the attribute's values.
        Ou = Index.value(QStringLiteral("ad_ou"), -1);
        if (Ou < 0)
            Ou = Add(QStringLiteral("ad_ou"));
        GivenName = Index.value(QStringLiteral("ad_givenname"));
        DistinguishedName = Index.value(QStringLiteral("ad_distinguishedname"));
    }
    int Add(const QString &key)
    {
        Keys << key;
        Index.insert(key.toLower(), int(Keys.size() - 1));
        return int(Keys.size() - 1);
    }
};

const TKeyLayout &Layout()
{
    // Built on the first call; C++ runs this initialization once even when several threads call at
    // the same time.
    static const TKeyLayout layout;
    return layout;
}

} // namespace

const QStringList &TDirectoryUser::Keys() { return Layout().Keys; }

int TDirectoryUser::KeyIndex(const QString &Key) { return Layout().Index.value(Key.toLower(), -1); }

bool TDirectoryUser::FromEntry(const platform::DirectoryEntry &Entry, const DirectoryValueText::TTimeFormat &Format,
                               TDirectoryUser &User)
{
    const TKeyLayout &layout = Layout();
    const auto &attributes = DirectoryAttributes();
    // The entry must carry one value list per attribute, in the same order, or it is rejected.
    if (Entry.values.size() != attributes.size())
        return false;
    const std::vector<QByteArray> &upn = Entry.values[size_t(layout.UpnAttribute)];
    const qsizetype at = upn.empty() ? -1 : upn.front().indexOf('@');
    if (at <= 0)
        return false;
    User.Login = QString::fromUtf8(upn.front().left(at));
    // Every slot starts empty, so nothing is left over from an earlier use of the same object.
    User.Values.assign(size_t(layout.Keys.size()), QString());
    for (size_t i = 0; i < attributes.size(); ++i) {
        const QString text = DirectoryValueText::Text(attributes[i], Entry.values[i], Format);
        User.Values[i] = text;
        // The bare name gets the same text, but only when the entry has values for that attribute.
        if (layout.BareSlot[i] >= 0 && !Entry.values[i].empty())
            User.Values[size_t(layout.BareSlot[i])] = text;
    }
    // This runs after the loop because it needs the given-name text the loop has just filled.
    User.Values[size_t(layout.NameAbr)] =
        DirectoryValueText::NameAbbreviation(User.Values[size_t(layout.GivenName)]);
    // The "ad_ou" slot is overwritten with the OU value taken from the user's distinguished name.
    User.Values[size_t(layout.Ou)] =
        platform::FirstDnValue(User.Values[size_t(layout.DistinguishedName)], QStringLiteral("OU"));
    return true;
}
