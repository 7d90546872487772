#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {
struct DirectoryEntry;
}
namespace DirectoryValueText {
struct TTimeFormat;
}

// One directory user as templates read it: the "ad_" value of every attribute of the
// table, the bare name of every multi-valued attribute, "ad_nameabr" and "ad_ou".
// Keys are compared without regard to case, so "ad_CN" is "ad_cn". The key layout is
// fixed, so a user holds only its values.
class TDirectoryUser
{
public:
    // The key names in their fixed order, and the slot of a key (-1: none).
    static const QStringList &Keys();
    static int KeyIndex(const QString &Key);

    // The user of one directory entry (values in DirectoryAttributes() order); false
    // when the entry has no logon name (no user principal name with an "@").
    static bool FromEntry(const platform::DirectoryEntry &Entry, const DirectoryValueText::TTimeFormat &Format,
                          TDirectoryUser &User);

    QString Login;
    std::vector<QString> Values; // by key slot
};
