#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The server's description of one map: its properties, rights and picture list, and
// (for transfers) the map stream itself.
class TNLServerMapData
{
public:
    // The entry of a rights list that stands for every user.
    static QString AllUsers() { return QStringLiteral("~All~"); }

    QString GUID() const { return FGuid; }
    void SetGUID(const QString &v) { FGuid = v; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString &v) { FTitle = v; }
    QString Description() const { return FDescription; }
    void SetDescription(const QString &v) { FDescription = v; }
    QString Owner() const { return FOwner; }
    void SetOwner(const QString &v) { FOwner = v; }
    QString EditTimeStamp() const { return FEditTimeStamp; }
    void SetEditTimeStamp(const QString &v) { FEditTimeStamp = v; }
    QString ChangeTime() const { return FChangeTime; }
    void SetChangeTime(const QString &v) { FChangeTime = v; }
    QStringList FullRights() const { return FFullRight; }
    void SetFullRights(const QStringList &v) { FFullRight = v; }
    QStringList CanRead() const { return FCanRead; }
    void SetCanRead(const QStringList &v) { FCanRead = v; }
    QStringList Res() const { return FRes; }
    void SetRes(const QStringList &v) { FRes = v; }
    QStringList CanWrite() const { return FCanWrite; }
    void SetCanWrite(const QStringList &v) { FCanWrite = v; }
    const QByteArray &FullData() const { return FFullData; }
    void SetFullData(const QByteArray &v) { FFullData = v; }
    bool ForceToAll() const { return FForceToAll; }
    void SetForceToAll(bool v) { FForceToAll = v; }

    // The map property text: eleven URL-encoded INI lines in a fixed order.
    QByteArray UrlEncodedIni() const;
    // Parses the text; every field takes its key's value (empty when absent) and the
    // map stream is emptied. A damaged value raises EKorvaneError.
    void SetUrlEncodedIni(const QByteArray &Text);

    // Same GUID, title, description, owner, edit stamp and the texts of the full-rights,
    // read and picture lists (the write list, change time and ForceToAll do not count).
    bool IsEqueval(const TNLServerMapData &Other) const;

    // Whether Login may change the map's properties (owner, full rights) or the map
    // itself (owner, write list); "~All~" in a list admits everyone.
    bool MayChangeProperties(const QString &Login) const;
    bool MayWrite(const QString &Login) const;

    // The text of a list value: each item followed by CR LF.
    static QString ListText(const QStringList &List);
    // The items of a list value, empty lines dropped.
    static QStringList ListItems(const QString &Text);

private:
    QString FGuid;
    QString FTitle;
    QString FDescription;
    QString FOwner;
    QString FEditTimeStamp;
    QString FChangeTime;
    QStringList FFullRight;
    QStringList FCanRead;
    QStringList FRes;
    QStringList FCanWrite;
    QByteArray FFullData;
    bool FForceToAll = false;
};

// One picture in transfer: its GUID and its bytes as the picture store keeps them.
struct TNLServerPicData
{
    QString FGuid;
    QByteArray FStream;
};
