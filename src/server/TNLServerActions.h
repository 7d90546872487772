#pragma once
#include "server/TServerTypes.h"

#include <QByteArray>
#include <QStringList>

class TNLServerHttp;
class TNLServerMapData;
class TValueList;
struct TNLServerPicData;

// The outcome of one action: done, or the error class and text a worker reports.
struct TActionResult
{
    bool Ok = true;
    TServerError Code = seProtoError;
    QString Message;
    static TActionResult Done() { return {}; }
    static TActionResult Failed(TServerError Code, const QString &Message) { return {false, Code, Message}; }
};

// The server's actions over one HTTP client: each builds its form, sends it once and
// reads the reply by the action's rule. Retrying is the caller's business.
class TNLServerActions
{
public:
    explicit TNLServerActions(TNLServerHttp &Http) : FHttp(Http) {}

    static QString DownloadFailedText() { return QStringLiteral("Ошибка загрузки файла"); }
    static QString NoCookieText() { return QStringLiteral("Cant acept cookie."); }

    // Login: on success Rec gets both cookie values and the user data lines. Rec's
    // IsProtoError tells a network failure from a refusal.
    TActionResult Auth(const QString &Login, const QString &Password, TAuthDataRecEx &Rec);

    // A text action: Payload gets the lines after the status line.
    TActionResult Text(const QString &Action, const QList<TSampeFormField> &Fields, QStringList &Payload);
    // A binary action (get_map, get_pic): at most MaxBytes.
    TActionResult Binary(const QString &Action, const QList<TSampeFormField> &Fields, QByteArray &Bytes,
                         qint64 MaxBytes);
    // An upload: the whole reply must be the status word and nothing else.
    TActionResult Upload(const QString &Action, const QList<TSampeFormField> &Fields, const QByteArray &File);

    TActionResult GetMapProp(TNLServerMapData &Map);
    TActionResult GetMap(TNLServerMapData &Map);
    TActionResult GetPic(TNLServerPicData &Pic);
    // The pictures the server wants, only those among Offered (in the server's order).
    TActionResult GetValidPics(const QStringList &Offered, QStringList &Wanted);
    TActionResult SetPic(const TNLServerPicData &Pic);
    TActionResult SetMap(const TNLServerMapData &Map);
    // get_rt_data: the payload parsed into Work (entries added or overwritten).
    TActionResult GetRtData(const QStringList &Locked, TValueList &Work);

    // The generic request: the reply as lines (a one-entry ZIP unpacked); a failed
    // exchange gives one line with its message.
    QStringList Generic(const QString &Page, const QList<TSampeFormField> &Fields);

private:
    TActionResult Exchange(const QString &Action, const QList<TSampeFormField> &Fields, const QByteArray *File,
                           QByteArray &Body);
    TNLServerHttp &FHttp;
};
