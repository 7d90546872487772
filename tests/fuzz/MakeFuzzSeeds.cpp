// Writes the seed inputs of the fuzz targets with the program's own writers, one folder
// per target under the folder given (tests/fuzz/seeds is the committed set):
//   build-fuzz/tests/fuzz/make_fuzz_seeds tests/fuzz/seeds
// A seed starts where a fuzz target reads; the targets that pick their reader by the
// first byte get that byte in front.
#include "ZipBytes.h"

#include "core/AnsiCodec.h"
#include "core/TValueList.h"
#include "editor/EditorObjectKinds.h"
#include "editor/MapBmp.h"
#include "editor/MapStream.h"
#include "editor/TMapProperties.h"
#include "gobjects/FontRecord.h"
#include "gobjects/TFont.h"
#include "gobjects/TGArc.h"
#include "gobjects/TGFrame.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGPictureObject.h"
#include "gobjects/TGPolyLine.h"
#include "gobjects/TGRTFFrame.h"
#include "gobjects/TGShape.h"
#include "gobjects/TGTextFrame.h"
#include "gobjects/TGTextObject.h"
#include "hosts/THostContainerList.h"
#include "hosts/THostObjectLink.h"
#include "platform/Registry.h"
#include "platform/Rtf.h"
#include "project/TExecList.h"
#include "project/TFileExec.h"
#include "project/TMenuHost.h"
#include "project/TMenuList.h"
#include "server/ServerReply.h"
#include "server/TNLServerMapData.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <climits>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Fixed GUID strings that FillStore files the three sample pictures under. The icon, the picture
// object, the map background and the server-reply seeds use the same keys, so every picture
// reference in the seeds names an entry that the store holds.
const QString kPng = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
const QString kBmp = QStringLiteral("{22222222-3333-4444-5555-666666666666}");
const QString kJpeg = QStringLiteral("{33333333-4444-5555-6666-777777777777}");

// The output root, taken from argv[1]. main sets it once before any seed function runs, because
// Put joins every path onto it.
QString gRoot;
// Set by any failed write or missing settings file. main turns it into exit code 1 only after the
// remaining seeds have still been written.
bool gFailed = false;

// Creates <root>/<target> when needed and writes the seed under the given name, truncating an
// older seed of that name. A failed open or a short write is reported on stderr and flagged, but
// the run goes on.
void Put(const char *target, const char *name, const QByteArray &bytes)
{
    const QString dir = gRoot + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        gFailed = true;
    }
}

// Runs a writer against a buffer over an empty array and returns exactly what it wrote, so every
// seed comes from the program's own writers rather than from hand-built bytes.
QByteArray Written(const std::function<void(QIODevice &)> &write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return bytes;
}

// A 4 x 3 image with one pixel of another colour, encoded in the named Qt image format. It keeps
// the picture seeds short while each format's reader still gets a real file.
QByteArray Picture(const char *format)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(0xff336699);
    image.setPixel(1, 1, 0xffffcc00);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// One picture per format, each under its fixed GUID. main runs this on the global store before any
// map seed, so that GUIDToIdx in EveryKind finds the PNG and JPEG entries.
void FillStore(TGPictureList &store)
{
    store.AddOriginalStream(Picture("PNG"), kPng);
    store.AddOriginalStream(Picture("BMP"), kBmp);
    store.AddOriginalStream(Picture("JPEG"), kJpeg);
}

// The data object given to icons and lines: a host link with only its address set.
std::unique_ptr<THostObjectLink> HostLink(const char *address)
{
    auto link = std::make_unique<THostObjectLink>();
    link->SetAdress(QLatin1String(address));
    return link;
}

std::unique_ptr<TGPolyLine> Line(bool arc)
{
    // Both branches share the same points and pen settings below, so the polyline and arc seeds
    // differ only in their class. The arc is returned through the TGPolyLine pointer type.
    std::unique_ptr<TGPolyLine> line = arc ? std::make_unique<TGArc>() : std::make_unique<TGPolyLine>();
    for (QPoint p : {QPoint(10, 100), QPoint(40, 20), QPoint(80, 20), QPoint(110, 100)})
        line->Points().Add(p);
    line->SetColor(0x00A04000);
    line->SetWidth(3);
    line->SetTransparent(200);
    line->SetEndCap(lcArrowAnchor);
    line->SetDashStyle(1);
    line->SetMenu(QStringLiteral("Связь"));
    line->SetDataObject(HostLink("127.0.0.2"));
    return line;
}

// One object of every kind the map editor places, each with the fields its kind has.
std::vector<std::unique_ptr<TAbstractGObject>> EveryKind()
{
    std::vector<std::unique_ptr<TAbstractGObject>> all;
    auto frame = std::make_unique<TGFrame>();
    frame->SetClientWidth(300);
    frame->SetClientHeight(120);
    frame->SetFillColor(0x00E0E0E0);
    all.push_back(std::move(frame));

    auto icon = std::make_unique<TGIconObject>();
    // Looks the picture up in the global store that main filled beforehand; the icon takes the PNG
    // entry and the picture object further down takes the JPEG one.
    icon->SetImageIndex(TGPictureList::Global().GUIDToIdx(kPng));
    icon->SetCaption(QStringLiteral("Шлюз %IP%"));
    icon->SetDescription(QStringLiteral("стойка 1"));
    icon->SetPosition(QPoint(20, 30));
    icon->SetHint(QStringLiteral("подсказка"));
    icon->SetLink(QStringLiteral("https://127.0.0.1/"));
    icon->SetGroupID(2);
    icon->SetDataObject(HostLink("127.0.0.1"));
    all.push_back(std::move(icon));

    auto label = std::make_unique<TGTextObject>();
    label->SetCaption(QStringLiteral("Офис"));
    label->SetVertical(true);
    label->SetPosition(QPoint(125, 40));
    all.push_back(std::move(label));

    auto shape = std::make_unique<TGShape>();
    shape->SetForm(sfHexagon);
    shape->SetFillColor(0x0060C0F0);
    shape->SetClientWidth(70);
    shape->SetClientHeight(60);
    shape->SetPosition(QPoint(220, 30));
    all.push_back(std::move(shape));

    auto text = std::make_unique<TGTextFrame>();
    text->SetCaption(QStringLiteral("Заметка\nв две строки"));
    text->SetPosition(QPoint(300, 25));
    all.push_back(std::move(text));

    auto rtf = std::make_unique<TGRTFFrame>();
    rtf->SetClientWidth(100);
    rtf->SetClientHeight(60);
    // The RTF frame gets its content through its text document, so its record carries formatted
    // text rather than plain text.
    rtf->RTF()->setHtml(QStringLiteral("<b>RTF</b> <i>текст</i>"));
    rtf->SetPosition(QPoint(400, 25));
    all.push_back(std::move(rtf));

    auto picture = std::make_unique<TGPictureObject>();
    picture->SetImageIndex(TGPictureList::Global().GUIDToIdx(kJpeg));
    picture->SetPosition(QPoint(520, 40));
    all.push_back(std::move(picture));

    all.push_back(Line(false));
    all.push_back(Line(true));
    return all;
}

// Each call builds a fresh set through EveryKind and moves every object into the list, so two
// lists filled this way never share an object.
void FillList(TGObjectList &list)
{
    for (auto &obj : EveryKind())
        list.Add(std::move(obj));
}

// Map properties with every text field filled, and the background keyed to kBmp so that it names a
// picture present in the store.
TMapProperties Props()
{
    TMapProperties props;
    props.FTitle = QStringLiteral("Этаж 2");
    props.FDescription = QStringLiteral("серверная");
    props.FGUID = QStringLiteral("{0C0C0C0C-1111-2222-3333-444444444444}");
    props.FBackgroundGUID = kBmp;
    props.FShowGrid = true;
    props.FOwner = QStringLiteral("admin");
    props.FChangeTime = QStringLiteral("2026-01-01 10:00:00");
    return props;
}

// The map stream's own parts, with a thumbnail of a few pixels in place of the full
// 266 x 162 one: the reader takes any size, and small seeds fuzz many times faster.
QByteArray SmallMap(TGObjectList &list, const TMapProperties &props, bool states)
{
    QImage thumbnail(6, 4, QImage::Format_ARGB32);
    thumbnail.fill(0xffc0c0c0);
    // The parts go in this order: thumbnail, object list, properties. The one flag asks the list
    // for object states and the properties for the opposite, so the .map seed (true) and the .kmap
    // and empty seeds (false) cover both settings of each writer.
    return Written([&](QIODevice &s) {
        MapBmp::Write(s, thumbnail);
        list.WriteToStream(s, states);
        props.WriteToStream(s, !states);
    });
}

void MapSeeds()
{
    TGObjectList list;
    FillList(list);
    const TMapProperties props = Props();
    const QByteArray head = Written([&](QIODevice &s) {
        // The .kmap head is written from the global store and lists the picture GUIDs that the
        // objects and properties use. It goes in front of the same stream parts that make up a
        // .map seed.
        MapStream::WriteKmapHead(s, TGPictureList::Global(), MapStream::PictureGUIDs(list, props));
    });
    Put("fuzz_mapstream", "every-kind.kmap", head + SmallMap(list, props, false));
    Put("fuzz_mapstream", "every-kind.map", SmallMap(list, props, true));
    TGObjectList none;
    // No objects and default properties give the smallest map the reader must accept.
    Put("fuzz_mapstream", "empty.map", SmallMap(none, TMapProperties(), false));
}

void ObjectListSeeds()
{
    TGObjectList list;
    FillList(list);
    // The whole list is written with object states. The single-kind seeds below are written
    // without them, so both forms of a record appear.
    Put("fuzz_objectlist", "every-kind", Written([&](QIODevice &s) { list.WriteToStream(s, true); }));
    // Each kind alone too, so that a mutation of one record is not lost among the rest.
    for (auto &obj : EveryKind()) {
        TGObjectList one;
        // The name is taken before the move on the next line, because obj is empty once it has
        // been moved into the list. The class name keeps each kind's file distinct.
        const QByteArray name = "only-" + obj->ClassName().toLatin1();
        one.Add(std::move(obj));
        Put("fuzz_objectlist", name.constData(), Written([&](QIODevice &s) { one.WriteToStream(s, false); }));
    }
}

void PictureStoreSeeds()
{
    // A local store, separate from the global one that main filled, written with three formats and
    // then again empty.
    TGPictureList store;
    FillStore(store);
    Put("fuzz_picturestore", "png-bmp-jpeg", Written([&](QIODevice &s) { store.WriteToStream(s); }));
    TGPictureList empty;
    Put("fuzz_picturestore", "empty", Written([&](QIODevice &s) { empty.WriteToStream(s); }));
}

void LineRecordSeeds()
{
    TFont font;
    font.SetName(QStringLiteral("Liberation Sans"));
    font.SetHeight(-13);
    font.SetBold(true);
    font.SetItalic(true);
    font.SetColor(0x000000FF);
    // Leading bytes 0, 1 and 2 choose the font, polyline and arc readers of the line-record
    // target.
    Put("fuzz_linerecord", "font", QByteArray(1, '\0') + Written([&](QIODevice &s) {
                                       FontRecord::WriteFontRecord(s, font);
                                   }));
    Put("fuzz_linerecord", "polyline", QByteArray(1, '\1') + Written([&](QIODevice &s) {
                                           Line(false)->WriteToStream(s);
                                       }));
    Put("fuzz_linerecord", "arc", QByteArray(1, '\2') + Written([&](QIODevice &s) { Line(true)->WriteToStream(s); }));
    // A damaged file's line at the ends of the int range, with the widest pen.
    TGPolyLine far;
    for (QPoint p : {QPoint(INT_MIN, INT_MIN), QPoint(INT_MAX, INT_MAX), QPoint(INT_MAX, 0), QPoint(INT_MIN + 1, INT_MAX)})
        far.Points().Add(p);
    far.SetWidth(INT_MAX);
    Put("fuzz_linerecord", "polyline-limits", QByteArray(1, '\1') + Written([&](QIODevice &s) {
                                                  far.WriteToStream(s);
                                              }));
}

void ValueListSeeds()
{
    TValueList list;
    list.Add(QStringLiteral("Name"), QStringLiteral("сервер 1"));
    list.Add(QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
    // A value with characters that the URL-encoded form must escape, plus a line break, so both
    // the stream writer and the INI text are exercised on it.
    list.Add(QStringLiteral("Note"), QStringLiteral("a=b&c d%\r\nnext"));
    // An empty value, written as such in both forms.
    list.Add(QStringLiteral("Empty"), QString());
    Put("fuzz_valuelist", "stream", QByteArray(1, '\0') + Written([&](QIODevice &s) { list.WriteToStream(s); }));
    // First byte 1 selects the URL-encoded INI text reader, whereas 0 above selects the binary
    // stream.
    Put("fuzz_valuelist", "ini", QByteArray(1, '\1') + list.URLEncodedINI());
}

void RegistrySeeds()
{
    // The store exists only inside the inner block, so the file is read only after the store is
    // gone.
    QTemporaryDir dir;
    {
        Registry store(dir.path());
        store.WriteString(QStringLiteral("Software\\Halvo\\Korvane"), QStringLiteral("LastFile"),
                          QStringLiteral("/home/u/сеть.net"));
        store.WriteDWord(QStringLiteral("Software\\Halvo\\Korvane\\WndPos"), QStringLiteral("Left"), 120);
        store.WriteBinary(QStringLiteral("Software\\Halvo\\Korvane\\Toolbars"), QStringLiteral("Main"),
                          QByteArray("\x00\x01\xFF\x7F", 4));
    }
    QFile file(QDir(dir.path()).filePath(QStringLiteral("registry.dat")));
    // If the store wrote no registry.dat, no settings seeds are made and the run is marked failed.
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "the settings store wrote no file\n");
        gFailed = true;
        return;
    }
    const QByteArray whole = file.readAll();
    Put("fuzz_registry", "whole", QByteArray(1, '\0') + whole);
    // The target adds the first line and the checksum itself to odd inputs.
    const qsizetype bodyStart = whole.indexOf('\n') + 1;
    const qsizetype bodyEnd = whole.lastIndexOf("END ");
    if (bodyStart > 0 && bodyEnd >= bodyStart)
        Put("fuzz_registry", "records", QByteArray(1, '\1') + whole.mid(bodyStart, bodyEnd - bodyStart));
}

void RtfSeeds()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // Alignment, bold, italic, underline, colour, size, family and a list, plus braces and a
    // backslash, which RTF uses in its own syntax.
    cursor.insertHtml(QStringLiteral("<p align=center><b>Узел</b> <i>курсив</i> <u>подчёркнуто</u></p>"
                                     "<p><span style='color:#ff0000; font-size:14pt; font-family:Arial'>красный</span>"
                                     " {скобки} \\ обратная черта</p><ul><li>один</li><li>два</li></ul>"));
    Put("fuzz_rtf", "formatted.rtf", Rtf::Write(document));
}

// Three commands: one with most fields set, including a user query and an extra string parameter;
// one run from the command line; and one whose command alone is set.
void FillCommands(TExecList &list)
{
    TFileExec *ping = list.Add();
    ping->SetTitle(QStringLiteral("Пинг"));
    ping->SetCommand(QStringLiteral("ping"));
    ping->SetParam(QStringLiteral("-c 4 %IP%"));
    ping->SetConsoleRedir(true);
    ping->SetHotKey(QStringLiteral("Ctrl+P"));
    ping->SetShowUserQuery(true);
    ping->SetUserQuery(QStringLiteral("Сколько раз?"));
    ping->SetAdditionalStrParam(QStringLiteral("Note"), QStringLiteral("a=b&c"));
    TFileExec *ssh = list.Add();
    ssh->SetCommand(QStringLiteral("ssh"));
    ssh->SetParam(QStringLiteral("%NAME%"));
    ssh->SetRunFromCMD(true);
    list.Add()->SetCommand(QStringLiteral(":Refresh"));
}

void CommandSeeds()
{
    TMenuHost host;
    // The commands go into the host's own list, so the menu and toolbar entries below point at
    // commands that the host writes along with them.
    FillCommands(host.ExecList());
    TExecList &commands = host.ExecList();
    host.MenuList().AddCommand(commands.Items(0));
    host.MenuList().AddSeparator();
    // Nesting two levels deep, together with a separator, an action entry and a toolbar entry,
    // gives the menu reader each kind of entry.
    TMenuList *sub = host.MenuList().AddSubmenu(QStringLiteral("Сервер"));
    sub->AddCommand(commands.Items(1));
    sub->AddSubmenu(QStringLiteral("Ещё"))->AddAction(4);
    host.ToolBars().AddSubmenu(QStringLiteral("Панель"))->AddCommand(commands.Items(2));
    Put("fuzz_menulist", "menus-and-toolbar", Written([&](QIODevice &s) { host.WriteToStream(s); }));
    TMenuHost empty;
    Put("fuzz_menulist", "empty", Written([&](QIODevice &s) { empty.WriteToStream(s); }));

    TExecList list;
    FillCommands(list);
    // First byte 0 makes fuzz_execlist read a whole list, and an odd first byte makes it read a
    // short form. The short form is converted to the ANSI encoding because that target decodes it
    // with FromAnsi.
    Put("fuzz_execlist", "list", QByteArray(1, '\0') + Written([&](QIODevice &s) { list.WriteToStream(s); }));
    Put("fuzz_execlist", "short-form", QByteArray(1, '\1') + AnsiCodec::ToAnsi(list.Items(0)->ShortFormatStr()));
}

void ServerReplySeeds()
{
    TNLServerMapData map;
    map.SetGUID(kPng);
    map.SetTitle(QStringLiteral("Этаж 2"));
    map.SetDescription(QStringLiteral("a=b&c d%\r\nnext"));
    map.SetOwner(QStringLiteral("ivanov"));
    map.SetEditTimeStamp(QStringLiteral("20261216T230000"));
    map.SetChangeTime(QStringLiteral("46007.9583"));
    map.SetFullRights({QStringLiteral("petrov")});
    map.SetCanRead({TNLServerMapData::AllUsers()});
    map.SetCanWrite({QStringLiteral("ivanov"), QStringLiteral("petrov")});
    map.SetRes({kBmp, kJpeg});
    map.SetForceToAll(true);
    // Each status line ends in CRLF. A granted lock is two OK lines followed by the map's
    // URL-encoded properties; the no-data reply is an OK line followed by the no-data status.
    const QByteArray ok = ServerReply::StatusOk() + "\r\n";
    const QByteArray props = map.UrlEncodedIni();
    Put("fuzz_serverreply", "lock-granted", ok + ok + props);
    Put("fuzz_serverreply", "lock-nodata", ok + ServerReply::StatusNoData() + "\r\n");
    Put("fuzz_serverreply", "refused", ServerReply::StatusError() + "\r\nЗанято: ivanov\r\n");
    TValueList maps;
    // The map list holds two entries keyed by GUID, each holding one map's encoded properties. The
    // second entry is the same map under kBmp with its force flag cleared.
    maps.Add(kPng, QString::fromUtf8(props));
    map.SetGUID(kBmp);
    map.SetForceToAll(false);
    maps.Add(kBmp, QString::fromUtf8(map.UrlEncodedIni()));
    Put("fuzz_serverreply", "map-list", ok + maps.URLEncodedINI());
    // The same reply as lock-granted, packed as the only entry of a zip.
    Put("fuzz_serverreply", "zip-one-entry", ZipBytes({{"reply.txt", ok + ok + props}}));
}

// The target's first byte picks the type (its index in the target's table), the rest
// are the value's bytes as the library keeps them.
void SnmpValueSeeds()
{
    // One kind byte, then the value's raw bytes as they lie in memory, so their order and the
    // width of long follow the machine that runs this.
    const auto value = [](char kind, const void *bytes, size_t size) {
        return QByteArray(1, kind) + QByteArray(static_cast<const char *>(bytes), qsizetype(size));
    };
    const long number = 1000000000;
    Put("fuzz_snmpvalue", "integer", value(0, &number, sizeof number));
    Put("fuzz_snmpvalue", "timeticks", value(3, &number, sizeof number));
    const counter64 big{0x1, 0x2};
    Put("fuzz_snmpvalue", "counter64", value(4, &big, sizeof big));
    Put("fuzz_snmpvalue", "mac", value(5, "\x00\x1a\x2b\x3c\x4d\x5e", 6));
    // DateAndTime with its zone: 2026-12-16 23:04:36.0 +3:00.
    Put("fuzz_snmpvalue", "date-and-time", value(5, "\x07\xea\x0c\x10\x17\x04\x24\x00+\x03\x00", 11));
    Put("fuzz_snmpvalue", "mac-text", value(5, "00:1A:2B:3C:4D:5E", 17));
    // Passed as raw oid elements; sizeof covers all 17 of them, not the count.
    const oid forwarding[] = {1, 3, 6, 1, 2, 1, 17, 4, 3, 1, 2, 0, 26, 43, 60, 77, 94};
    Put("fuzz_snmpvalue", "oid", value(7, forwarding, sizeof forwarding));
    Put("fuzz_snmpvalue", "ip-address", value(8, "\x7f\x00\x00\x01", 4));
}

void VersionFileSeeds()
{
    // Lines keyed by fixed GUIDs, with HTML text before and after them, in the CRLF-separated form
    // that the version-file target reads.
    Put("fuzz_versionfile", "version",
        "<p>Что нового:</p>\r\n"
        "{7734C7FF-FDE6-4E97-962D-C451AD95404C}1.1\r\n"
        "{BCC865CC-1E4B-47DD-B175-DCC97B10DEF4}1.1.0.00.00\r\n"
        "{7A3B647D-B5DA-446B-8A3B-C62660BACA67}http://127.0.0.1:8080/korvane_1.1_amd64.deb\r\n"
        "{41FD66FB-1818-49DF-8BC5-D314B840B28D}korvane_1.1_amd64.deb\r\n"
        "{5F0C2B7E-8A41-4C3D-9E6B-2D7A1F4C8B90}e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855\r\n"
        "<ul><li>исправления</li></ul>\r\n");
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QGuiApplication is constructed, because the platform plugin is chosen at
    // construction. This lets the seeds, which draw images and text documents, be written without
    // a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    gRoot = QString::fromLocal8Bit(argv[1]);
    // The map classes are registered and the global store is filled before any seed function runs.
    // EveryKind and the map head both depend on that store.
    EditorObjectKinds::RegisterMapClasses();
    THostContainerList::Instance();
    FillStore(TGPictureList::Global());
    MapSeeds();
    ObjectListSeeds();
    PictureStoreSeeds();
    LineRecordSeeds();
    ValueListSeeds();
    RegistrySeeds();
    CommandSeeds();
    ServerReplySeeds();
    SnmpValueSeeds();
    VersionFileSeeds();
    RtfSeeds();
    // Exit code 1 if any seed could not be written, 0 otherwise; a wrong argument count returned 2
    // earlier.
    return gFailed ? 1 : 0;
}
