/*
 * Parses the arguments into Options, registers the map classes, opens a cli::ServerSession and
 * dispatches on the command. maps reads the server's runtime data, decodes its "maplist" item into
 * one record per map and prints them as JSON. get fetches the map's properties, then each picture
 * it lists, then the map data, and rewrites the result as a .kmap file. put loads a .kmap file,
 * sends only the pictures the server asks for, then sends the map, taking a lock around the upload
 * when the map is already published. get and put end by printing the map's record as JSON.
 */
#include "CliServerSession.h"
#include "CliSupport.h"
#include "CliVerb.h"

#include "core/EKorvaneError.h"
#include "core/TValueList.h"
#include "editor/EditorObjectKinds.h"
#include "editor/MapStream.h"
#include "gobjects/TGPictureList.h"
#include "project/TProjectMapData.h"
#include "server/TNLServerActions.h"
#include "server/TNLServerMapData.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

// korvanectl server: the published maps of an inventory server without the window —
// list them, fetch one into a map file, publish a map file with its pictures.
namespace {

struct Options
{
    QString url;
    QString user;
    QString passwordFile;
    bool allowHttp = false;
    QString command;
    QString argument;
    QString output;
    QString error;
};

Options Parse(const QStringList &args)
{
    Options o;
    QStringList rest;
    // Any dash-led word other than the known options ends parsing with an error. A known option
    // given as the last word, with no value after it, also lands in that branch.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--url") && hasValue)
            o.url = args.at(++i);
        else if (a == QLatin1String("--user") && hasValue)
            o.user = args.at(++i);
        else if (a == QLatin1String("--password-file") && hasValue)
            o.passwordFile = args.at(++i);
        else if (a == QLatin1String("-o") && hasValue)
            o.output = args.at(++i);
        else if (a == QLatin1String("--allow-http"))
            o.allowHttp = true;
        else if (a.startsWith(QLatin1Char('-')))
            return o.error = QStringLiteral("unknown option %1").arg(a), o;
        else
            rest << a;
    }
    // The connection options are checked before the command, so a missing one is reported even
    // when the command is also wrong.
    if (o.url.isEmpty() || o.user.isEmpty() || o.passwordFile.isEmpty())
        return o.error = QStringLiteral("--url, --user and --password-file are required"), o;
    if (rest.isEmpty())
        return o.error = QStringLiteral("no command (maps, get or put)"), o;
    o.command = rest.takeFirst();
    // get and put take exactly one argument (a GUID or a file name); maps takes none.
    const bool wantsArgument = o.command == QLatin1String("get") || o.command == QLatin1String("put");
    if (o.command != QLatin1String("maps") && !wantsArgument)
        return o.error = QStringLiteral("unknown command %1").arg(o.command), o;
    if (rest.size() != (wantsArgument ? 1 : 0))
        return o.error = QStringLiteral("wrong number of arguments for %1").arg(o.command), o;
    if (wantsArgument)
        o.argument = rest.first();
    // -o is required only for get.
    if (o.command == QLatin1String("get") && o.output.isEmpty())
        return o.error = QStringLiteral("get needs -o FILE.kmap"), o;
    return o;
}

QJsonArray JsonList(const QStringList &items)
{
    return QJsonArray::fromStringList(items);
}

// Each rights and resource list becomes a JSON array of strings; the other fields are copied as
// they are.
QJsonObject MapJson(const TNLServerMapData &m)
{
    QJsonObject o;
    o.insert(QStringLiteral("guid"), m.GUID());
    o.insert(QStringLiteral("title"), m.Title());
    o.insert(QStringLiteral("description"), m.Description());
    o.insert(QStringLiteral("owner"), m.Owner());
    o.insert(QStringLiteral("editTimeStamp"), m.EditTimeStamp());
    o.insert(QStringLiteral("changeTime"), m.ChangeTime());
    o.insert(QStringLiteral("res"), JsonList(m.Res()));
    o.insert(QStringLiteral("canRead"), JsonList(m.CanRead()));
    o.insert(QStringLiteral("canWrite"), JsonList(m.CanWrite()));
    o.insert(QStringLiteral("fullRights"), JsonList(m.FullRights()));
    o.insert(QStringLiteral("forceToAll"), m.ForceToAll());
    return o;
}

using Session = cli::ServerSession;

int Maps(Session &s, QTextStream &out)
{
    TValueList work;
    // The list of maps comes back inside the runtime data, as the URL-encoded INI text of its
    // "maplist" item.
    const TActionResult r = s.Actions().GetRtData({}, work);
    if (!r.Ok)
        return s.Failed(r), cli::kExitFailed;
    TValueList maps;
    try {
        // If the list itself cannot be decoded, the whole command fails with
        // seServerInternalError.
        maps.SetURLEncodedINI(work.Items(QStringLiteral("maplist")).toUtf8());
    } catch (const EKorvaneError &e) {
        return s.Failed(TActionResult::Failed(seServerInternalError, e.Message())), cli::kExitFailed;
    }
    QJsonArray list;
    for (int i = 0; i < maps.Count(); ++i) {
        TNLServerMapData m;
        // A record that does not decode is replaced by an empty one, so the map still appears in
        // the output, named only by its list entry.
        try {
            m.SetUrlEncodedIni(maps.Values(i).toUtf8());
        } catch (const EKorvaneError &) {
            m = TNLServerMapData();
        }
        // When the record carries no GUID, the name of its list entry is used instead.
        if (m.GUID().isEmpty())
            m.SetGUID(maps.Names(i));
        list.append(MapJson(m));
    }
    QJsonObject root;
    root.insert(QStringLiteral("maps"), list);
    return cli::PrintJson(out, root);
}

int Get(Session &s, const Options &o, QTextStream &out, QTextStream &err)
{
    TNLServerMapData m;
    // Only the GUID is known at this point; GetMapProp fills in the rest of the record, including
    // the Res list of pictures.
    m.SetGUID(o.argument);
    TActionResult r = s.Actions().GetMapProp(m);
    TGPictureList pictures;
    // The loop stops at the first failed fetch. A GUID listed twice is fetched only once, because
    // the local list already holds it.
    for (int i = 0; r.Ok && i < m.Res().size(); ++i) {
        TNLServerPicData pic;
        pic.FGuid = m.Res().at(i);
        if (pictures.GUIDToIdx(pic.FGuid) >= 0)
            continue;
        r = s.Actions().GetPic(pic);
        if (r.Ok) {
            pictures.AddOriginalStream(pic.FStream, pic.FGuid);
            // Each picture goes into the local list, which feeds the head of the written file, and
            // into the global list as well.
            TGPictureList::Global().AddOriginalStream(pic.FStream, pic.FGuid);
        }
    }
    // The map data is requested only when the properties and every picture were fetched.
    if (r.Ok)
        r = s.Actions().GetMap(m);
    if (!r.Ok)
        return s.Failed(r), cli::kExitFailed;
    TProjectMapData map;
    QByteArray bytes = m.FullData();
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    try {
        map.ReadFromStream(in);
    } catch (const EKorvaneError &e) {
        return cli::Complain(err, o.argument, e.Message()), cli::kExitFailed;
    }
    QByteArray file;
    QBuffer outBuf(&file);
    outBuf.open(QIODevice::WriteOnly);
    // The head of the new file lists only the pictures the map's objects and properties refer to,
    // even if Res named more.
    QStringList used = MapStream::PictureGUIDs(map.Objects(), map.Props());
    MapStream::WriteKmapHead(outBuf, pictures, used);
    // Unlike put, this write also passes gswfNoPublished.
    map.WriteToStream(outBuf, gswfNoWriteObjStates | gswfNoChangeEditorState | gswfNoPublished);
    if (!cli::WriteOutput(o.output, file, err))
        return cli::kExitFailed;
    QJsonObject root = MapJson(m);
    root.insert(QStringLiteral("file"), o.output);
    return cli::PrintJson(out, root);
}

// Pictures holds what the file's head carries; Map is read from the rest of the same stream.
struct LoadedKmap
{
    TGPictureList Pictures;
    TProjectMapData Map;
};

bool LoadForPut(const QString &file, LoadedKmap &k, QTextStream &err)
{
    QByteArray bytes;
    if (!cli::ReadInput(file, bytes, err))
        return false;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    try {
        // The head must be read first, because it leaves the buffer positioned where the map body
        // begins.
        if (!MapStream::ReadKmapHead(buf, k.Pictures))
            return cli::Complain(err, file, QStringLiteral("not a map file"));
        for (int i = 0; i < k.Pictures.Count(); ++i)
            TGPictureList::Global().AddOriginalStream(k.Pictures.GetItemStream(i), k.Pictures.IdxToGUID(i));
        k.Map.ReadFromStream(buf);
    } catch (const EKorvaneError &e) {
        return cli::Complain(err, file, e.Message());
    }
    // The GUID is what the map is stored under on the server, so a map without one is refused.
    if (k.Map.GUID().isEmpty())
        return cli::Complain(err, file, QStringLiteral("the map has no GUID"));
    return true;
}

int Put(Session &s, const Options &o, QTextStream &out, QTextStream &err)
{
    LoadedKmap k;
    if (!LoadForPut(o.argument, k, err))
        return cli::kExitFailed;
    // Offered: the pictures the map uses that the file carries; nothing else leaves.
    QStringList offered;
    // Pictures the map refers to but the file does not carry are left out of Res and never sent.
    for (const QString &guid : MapStream::PictureGUIDs(k.Map.Objects(), k.Map.Props()))
        if (k.Pictures.GUIDToIdx(guid) >= 0)
            offered << guid;
    TNLServerMapData m;
    m.SetGUID(k.Map.GUID());
    // A map already published keeps its owner, rights and mandatory flag, and is
    // locked while it is replaced, as the window does before editing it.
    const bool published = s.Actions().GetMapProp(m).Ok && !m.GUID().isEmpty();
    if (published) {
        QStringList lockReply;
        const TActionResult locked =
            s.Actions().Text(QStringLiteral("lock_map"), {{QStringLiteral("mapid"), k.Map.GUID()}}, lockReply);
        if (!locked.Ok)
            return s.Failed(locked), cli::kExitFailed;
    } else {
        // The record is rebuilt from scratch, so nothing a failed lookup may have filled in is
        // kept. The new map is owned by the given user and gives full, read and write rights to
        // all users.
        m = TNLServerMapData();
        m.SetGUID(k.Map.GUID());
        m.SetOwner(o.user);
        m.SetFullRights({TNLServerMapData::AllUsers()});
        m.SetCanRead({TNLServerMapData::AllUsers()});
        m.SetCanWrite({TNLServerMapData::AllUsers()});
    }
    // Title and description always come from the file, even for a map that is already published.
    m.SetTitle(k.Map.Props().FTitle);
    m.SetDescription(k.Map.Props().FDescription);
    m.SetRes(offered);
    QStringList wanted;
    // The server answers with the offered GUIDs it wants; only those are uploaded, and their
    // number is reported as picturesSent.
    TActionResult r = s.Actions().GetValidPics(offered, wanted);
    for (int i = 0; r.Ok && i < wanted.size(); ++i) {
        TNLServerPicData pic;
        pic.FGuid = wanted.at(i);
        pic.FStream = k.Pictures.GetItemStream(k.Pictures.GUIDToIdx(pic.FGuid));
        r = s.Actions().SetPic(pic);
    }
    if (r.Ok) {
        QByteArray stream;
        QBuffer buf(&stream);
        buf.open(QIODevice::WriteOnly);
        // The map body is uploaded without the gswfNoPublished flag that get uses.
        k.Map.WriteToStream(buf, gswfNoWriteObjStates | gswfNoChangeEditorState);
        m.SetFullData(stream);
        r = s.Actions().SetMap(m);
    }
    // Once the lock was taken, the unlock is sent whether or not the upload succeeded, and its
    // result is not checked.
    if (published) {
        QStringList ignored;
        s.Actions().Text(QStringLiteral("unlock_map"), {{QStringLiteral("mapid"), k.Map.GUID()}}, ignored);
    }
    // The properties are read back so that the printed record shows what the server now holds.
    if (r.Ok)
        r = s.Actions().GetMapProp(m);
    if (!r.Ok)
        return s.Failed(r), cli::kExitFailed;
    QJsonObject root = MapJson(m);
    root.insert(QStringLiteral("picturesSent"), int(wanted.size()));
    return cli::PrintJson(out, root);
}

int RunServer(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const Options o = Parse(args);
    if (!o.error.isEmpty())
        return cli::Complain(err, QStringLiteral("server"), o.error), cli::kExitUsage;
    EditorObjectKinds::RegisterMapClasses();
    Session s({o.url, o.user, o.passwordFile, o.allowHttp}, err);
    if (!s.Open())
        return cli::kExitFailed;
    if (o.command == QLatin1String("maps"))
        return Maps(s, out);
    if (o.command == QLatin1String("get"))
        return Get(s, o, out, err);
    return Put(s, o, out, err);
}

const cli::Registrar registrar(cli::Verb{
    QStringLiteral("server"),
    QStringLiteral("server --url URL --user NAME --password-file F [--allow-http] "
                   "maps | get GUID -o FILE.kmap | put FILE.kmap - the published maps of an inventory server"),
    &RunServer});

} // namespace
