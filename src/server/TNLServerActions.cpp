/*
 * Runs each server action over the shared HTTP client. Exchange posts the form once and turns a
 * transport failure into seProtoError. Text, Binary and Upload then apply their reply rules: a
 * status line, an error marker plus size limit, or an exact status word. The named actions build
 * their forms on these three and parse the results into maps, pictures or value lists. Auth resets
 * the cookies and reads the login cookies back, and Generic skips the result type and returns
 * plain lines.
 */
#include "server/TNLServerActions.h"

#include "core/EKorvaneError.h"
#include "core/TValueList.h"
#include "server/ServerReply.h"
#include "server/TNLServerHttp.h"
#include "server/TNLServerMapData.h"


TActionResult TNLServerActions::Exchange(const QString &Action, const QList<TSampeFormField> &Fields,
                                         const QByteArray *File, QByteArray &Body)
{
    THttpResult reply = FHttp.Post(Action, Fields, File);
    if (!reply.Ok())
        return TActionResult::Failed(seProtoError, reply.Message);
    // The body is moved, not copied, and only after the exchange succeeds. On failure Body keeps
    // its earlier contents.
    Body = std::move(reply.Body);
    return TActionResult::Done();
}

TActionResult TNLServerActions::Auth(const QString &Login, const QString &Password, TAuthDataRecEx &Rec)
{
    Rec.IsProtoError = false;
    FHttp.SetBase(FHttp.Base()); // a login starts from an empty cookie store
    const THttpResult reply = FHttp.Post(QStringLiteral("auth"), {{QStringLiteral("login"), Login},
                                                                  {QStringLiteral("password"), Password}});
    if (!reply.Ok()) {
        // Only socket-level failures are flagged as protocol errors, which LoginFailed retries
        // without asking. Any other HTTP failure leaves the flag false and counts as a refusal.
        Rec.IsProtoError = reply.Kind == THttpResult::hkSocket;
        return TActionResult::Failed(seProtoError, reply.Message);
    }
    QStringList payload;
    if (!ServerReply::IsOk(ServerReply::Lines(reply.Body), &payload))
        return TActionResult::Failed(seServerInternalError, QString::fromUtf8(reply.Body).trimmed());
    // A reply with the status word is still refused unless the server set both cookies. Later
    // requests of the session use them.
    const QString cookieLogin = FHttp.Cookie(QStringLiteral("login"));
    const QString cookiePassword = FHttp.Cookie(QStringLiteral("password"));
    if (cookieLogin.isEmpty() || cookiePassword.isEmpty())
        return TActionResult::Failed(seServerInternalError, NoCookieText());
    Rec.Cookie_Login = cookieLogin;
    Rec.Cookie_password = cookiePassword;
    Rec.UserData = payload.join(QLatin1String("\r\n"));
    return TActionResult::Done();
}

TActionResult TNLServerActions::Text(const QString &Action, const QList<TSampeFormField> &Fields,
                                     QStringList &Payload)
{
    QByteArray body;
    TActionResult r = Exchange(Action, Fields, nullptr, body);
    if (!r.Ok)
        return r;
    if (!ServerReply::IsOk(ServerReply::Lines(body), &Payload))
        return TActionResult::Failed(seServerInternalError, QString::fromUtf8(body).trimmed());
    return r;
}

TActionResult TNLServerActions::Binary(const QString &Action, const QList<TSampeFormField> &Fields,
                                       QByteArray &Bytes, qint64 MaxBytes)
{
    TActionResult r = Exchange(Action, Fields, nullptr, Bytes);
    if (!r.Ok)
        return r;
    // Bytes is cleared on failure, so callers never keep an error body or an oversized one. For
    // example, a 20 MB reply with MaxBytes of 10 MB fails as a transfer error and leaves Bytes
    // empty.
    if (!ServerReply::BinaryOk(Bytes) || Bytes.size() > MaxBytes) {
        Bytes.clear();
        return TActionResult::Failed(seTransferError, DownloadFailedText());
    }
    return r;
}

TActionResult TNLServerActions::Upload(const QString &Action, const QList<TSampeFormField> &Fields,
                                       const QByteArray &File)
{
    QByteArray body;
    TActionResult r = Exchange(Action, Fields, &File, body);
    if (!r.Ok)
        return r;
    // The trimmed text must equal the status word exactly. A status line followed by any payload
    // line fails.
    const QString text = QString::fromUtf8(body).trimmed();
    if (text != QLatin1String(ServerReply::StatusOk()))
        return TActionResult::Failed(seServerInternalError, text);
    return r;
}

TActionResult TNLServerActions::GetMapProp(TNLServerMapData &Map)
{
    QStringList payload;
    TActionResult r = Text(QStringLiteral("get_map_prop"), {{QStringLiteral("mapid"), Map.GUID()}}, payload);
    if (!r.Ok)
        return r;
    // The GUID is saved before parsing because SetUrlEncodedIni can overwrite it.
    const QString guid = Map.GUID();
    try {
        // A parse error thrown as EKorvaneError becomes a server-internal failure that carries the
        // error's message.
        Map.SetUrlEncodedIni(ServerReply::Join(payload));
    } catch (const EKorvaneError &e) {
        return TActionResult::Failed(seServerInternalError, e.Message());
    }
    // The record stays the one asked for, whatever GUID the reply names.
    if (Map.GUID().isEmpty())
        Map.SetGUID(guid);
    else if (Map.GUID().compare(guid, Qt::CaseInsensitive) != 0)
        return TActionResult::Failed(seServerInternalError,
                                     QStringLiteral("Сервер прислал свойства другой схемы: %1").arg(Map.GUID()));
    return r;
}

TActionResult TNLServerActions::GetMap(TNLServerMapData &Map)
{
    QByteArray bytes;
    TActionResult r = Binary(QStringLiteral("get_map"), {{QStringLiteral("mapid"), Map.GUID()}}, bytes,
                             FHttp.Limits().MaxReplyBytes);
    // Full data is stored only after Binary succeeds. On failure Map keeps the data it already
    // had.
    if (r.Ok)
        Map.SetFullData(bytes);
    return r;
}

TActionResult TNLServerActions::GetPic(TNLServerPicData &Pic)
{
    // Reads straight into Pic.FStream. On a failed check Binary clears it.
    return Binary(QStringLiteral("get_pic"), {{QStringLiteral("picid"), Pic.FGuid}}, Pic.FStream,
                  FHttp.Limits().MaxPictureBytes);
}

TActionResult TNLServerActions::GetValidPics(const QStringList &Offered, QStringList &Wanted)
{
    QStringList payload;
    TActionResult r = Text(QStringLiteral("get_validpics"), {{QStringLiteral("pics"), TNLServerMapData::ListText(Offered)}}, payload);
    if (!r.Ok)
        return r;
    Wanted.clear();
    // Each server line is trimmed and matched against Offered regardless of letter case. The
    // spelling stored is the offered one, and repeats are skipped. For example, Offered ["AB12"]
    // with reply lines ["ab12", " AB12", "zz"] gives Wanted ["AB12"].
    for (const QString &line : payload) {
        const QString guid = line.trimmed();
        // Only what was offered leaves this machine, whatever the server names.
        for (const QString &offered : Offered)
            if (guid.compare(offered, Qt::CaseInsensitive) == 0 && !Wanted.contains(offered)) {
                Wanted << offered;
                break;
            }
    }
    return r;
}

TActionResult TNLServerActions::SetPic(const TNLServerPicData &Pic)
{
    return Upload(QStringLiteral("set_pic"), {{QStringLiteral("picid"), Pic.FGuid}}, Pic.FStream);
}

TActionResult TNLServerActions::SetMap(const TNLServerMapData &Map)
{
    // The INI bytes travel as Latin-1 text, which maps each byte to one character.
    return Upload(QStringLiteral("set_map"),
                  {{QStringLiteral("mapid"), Map.GUID()},
                   {QStringLiteral("map_prop_ini"), QString::fromLatin1(Map.UrlEncodedIni())}},
                  Map.FullData());
}

TActionResult TNLServerActions::GetRtData(const QStringList &Locked, TValueList &Work)
{
    QStringList payload;
    TActionResult r = Text(QStringLiteral("get_rt_data"), {{QStringLiteral("locked"), TNLServerMapData::ListText(Locked)}}, payload);
    if (!r.Ok)
        return r;
    try {
        // Parsed entries are merged into Work, which is not cleared first.
        Work.SetURLEncodedINI(ServerReply::Join(payload));
    } catch (const EKorvaneError &e) {
        return TActionResult::Failed(seServerInternalError, e.Message());
    }
    return r;
}

QStringList TNLServerActions::Generic(const QString &Page, const QList<TSampeFormField> &Fields)
{
    const THttpResult reply = FHttp.PostPage(Page, Fields);
    // Callers get one line holding the message and no status word, so IsOk on that line is false.
    if (!reply.Ok())
        return {reply.Message};
    return ServerReply::GenericLines(reply.Body, FHttp.Limits().MaxInflatedBytes);
}
