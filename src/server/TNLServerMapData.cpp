/*
 * Converts map properties to and from the URL-encoded INI text exchanged with the server, and
 * answers equality and rights questions about them. Each list-valued property travels as one text
 * value with CR LF after every item. ListText builds that text and ListItems splits it back,
 * dropping empty lines, so empty items do not survive a round trip.
 */
#include "server/TNLServerMapData.h"

#include "core/TValueList.h"

QString TNLServerMapData::ListText(const QStringList &List)
{
    QString text;
    for (const QString &item : List)
        text += item + QLatin1String("\r\n");
    return text;
}

QStringList TNLServerMapData::ListItems(const QString &Text)
{
    QStringList items;
    // Splitting on LF and then chopping one trailing CR accepts both CR LF and bare LF line ends.
    for (const QString &line : Text.split(QLatin1Char('\n'))) {
        QString item = line;
        if (item.endsWith(QLatin1Char('\r')))
            item.chop(1);
        if (!item.isEmpty())
            items << item;
    }
    return items;
}

QByteArray TNLServerMapData::UrlEncodedIni() const
{
    TValueList list;
    list.Add(QStringLiteral("GUID"), FGuid);
    list.Add(QStringLiteral("Title"), FTitle);
    list.Add(QStringLiteral("Description"), FDescription);
    list.Add(QStringLiteral("Owner"), FOwner);
    list.Add(QStringLiteral("EditTimeStamp"), FEditTimeStamp);
    list.Add(QStringLiteral("Res"), ListText(FRes));
    list.Add(QStringLiteral("CanRead"), ListText(FCanRead));
    list.Add(QStringLiteral("CanWrite"), ListText(FCanWrite));
    list.Add(QStringLiteral("FullRights"), ListText(FFullRight));
    list.Add(QStringLiteral("ChangeTime"), FChangeTime);
    // When the text is read back, only "1" counts as true.
    list.Add(QStringLiteral("ForceToAll"), FForceToAll ? QStringLiteral("1") : QStringLiteral("0"));
    return list.URLEncodedINI();
}

void TNLServerMapData::SetUrlEncodedIni(const QByteArray &Text)
{
    TValueList list;
    list.SetURLEncodedINI(Text);
    FGuid = list.Items(QStringLiteral("GUID"));
    FTitle = list.Items(QStringLiteral("Title"));
    FDescription = list.Items(QStringLiteral("Description"));
    FOwner = list.Items(QStringLiteral("Owner"));
    FEditTimeStamp = list.Items(QStringLiteral("EditTimeStamp"));
    FRes = ListItems(list.Items(QStringLiteral("Res")));
    FCanRead = ListItems(list.Items(QStringLiteral("CanRead")));
    FCanWrite = ListItems(list.Items(QStringLiteral("CanWrite")));
    FFullRight = ListItems(list.Items(QStringLiteral("FullRights")));
    FChangeTime = list.Items(QStringLiteral("ChangeTime"));
    FForceToAll = list.Items(QStringLiteral("ForceToAll")) == QLatin1String("1");
    // The map stream is not part of the property text, so parsing leaves it empty.
    FFullData.clear();
}

bool TNLServerMapData::IsEqueval(const TNLServerMapData &Other) const
{
    // Lists are compared by their joined texts, so the same items in another order count as
    // different.
    return FGuid == Other.FGuid && FTitle == Other.FTitle && FDescription == Other.FDescription &&
           FOwner == Other.FOwner && FEditTimeStamp == Other.FEditTimeStamp &&
           ListText(FFullRight) == ListText(Other.FFullRight) && ListText(FCanRead) == ListText(Other.FCanRead) &&
           ListText(FRes) == ListText(Other.FRes);
}

namespace {
bool Listed(const QStringList &List, const QString &Login)
{
    // Matching is exact and case-sensitive. The AllUsers entry admits any login, an empty one
    // included.
    return List.contains(Login) || List.contains(TNLServerMapData::AllUsers());
}
} // namespace

bool TNLServerMapData::MayChangeProperties(const QString &Login) const
{
    // An empty login never matches the owner, even when the owner field is empty too.
    return (!Login.isEmpty() && Login == FOwner) || Listed(FFullRight, Login);
}

bool TNLServerMapData::MayWrite(const QString &Login) const
{
    return (!Login.isEmpty() && Login == FOwner) || Listed(FCanWrite, Login);
}
