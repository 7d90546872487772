// korvanectl over files put together byte by byte here, from the published layouts,
// never by the program's own writers: what an outside checker hands it.

#include "ProgramRun.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using TRun = testsupport::TProgramRun;

// Same runner as the directory tests: the built korvanectl binary, its exit code and its two
// captured streams.
TRun Korvanectl(const QStringList &args) { return testsupport::RunProgram(QStringLiteral(KORVANECTL_PATH), args); }

// A file that cannot be opened reads as "<missing>", so a missing output can never compare equal
// to expected bytes, not even to an empty expectation.
QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed ASSERT_TRUE here returns only from this helper. The calling test goes on and fails
// later on the file's content.
void PutFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// ---- the byte layouts --------------------------------------------------------------

QByteArray I32(qint32 v)
{
    // Little-endian, whatever the host order: for example 40 becomes 28 00 00 00.
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A single raw byte, for the one-byte fields of the layouts.
QByteArray U8(quint8 v)
{
    return QByteArray(1, char(v));
}

// 32-bit byte count, FF FE, UTF-16LE text.
QByteArray Str(const QString &text)
{
    // The count covers the two BOM bytes and two bytes per UTF-16 unit: "ab" gives 06 00 00 00 FF
    // FE 61 00 62 00. An empty string still takes six bytes (count 2 and the BOM). Characters
    // outside the BMP come out as surrogate pairs, since QString iterates UTF-16 units.
    QByteArray body("\xFF\xFE", 2);
    for (QChar c : text) {
        body += char(c.unicode() & 0xFF);
        body += char(c.unicode() >> 8);
    }
    return I32(body.size()) + body;
}

// Solid colour 0xff336699. RenderDrawsTheObjects counts pixels of exactly 33 66 99 to find this
// picture in the output.
QByteArray Png(int w, int h) { return testsupport::SolidPng(w, h, 0xff336699); }

// A bottom-up 32-bit BMP file image with the pixels-per-metre a paint program puts there.
QByteArray Bmp(int w, int h)
{
    // Four bytes per pixel in blue, green, red, alpha order, no row padding needed at 32 bits.
    QByteArray pixels;
    for (int i = 0; i < w * h; ++i)
        pixels += QByteArray("\x10\x20\x30\xFF", 4);
    // The 40-byte info header: size 40, width, positive height for bottom-up rows, one plane and
    // 32 bits per pixel, no compression, the pixel byte count, 2835 pixels per metre both ways,
    // and zero palette counts.
    const QByteArray info = I32(40) + I32(w) + I32(h) + QByteArray("\x01\x00\x20\x00", 4) + I32(0) +
                            I32(pixels.size()) + I32(2835) + I32(2835) + I32(0) + I32(0);
    // The 14-byte file header: "BM", the total size, a reserved zero and the pixel offset 54 = 14
    // + 40. For 4 x 3 that is 48 pixel bytes and 102 bytes in all.
    return QByteArray("BM") + I32(14 + 40 + pixels.size()) + I32(0) + I32(54) + info + pixels;
}

// Fixed GUIDs. The icon names kPng as its picture, and the tests match the dumped GUIDs against
// these.
const QString kPng = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
const QString kBmp = QStringLiteral("{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}");
const QString kMap = QStringLiteral("{0C0C0C0C-1111-2222-3333-444444444444}");

// The mark is 25 bytes. Count + 1 follows at bytes 25-28 (dump reports it as idCounter: 3 for two
// pictures), then the count at 29-32. Each picture is its GUID string, a 30-byte item mark, a
// 32-bit length and the raw bytes. BadInput overwrites the count at 29 and, for the first picture,
// the length at 33 + 82 + 30 = 145.
QByteArray Store(const std::vector<std::pair<QString, QByteArray>> &pictures)
{
    QByteArray b = QByteArray("Picture List Stream frame") + I32(int(pictures.size()) + 1) + I32(int(pictures.size()));
    for (const auto &[guid, data] : pictures)
        b += Str(guid) + QByteArray("Picture List Item Stream frame") + I32(data.size()) + data;
    return b;
}

// Colour, then the 92-byte wide logical font.
QByteArray Font(qint32 height, quint32 color)
{
    // 64 bytes, room for 32 UTF-16 units. "Arial" is written as its low bytes with zero high
    // bytes, the rest stays zero.
    QByteArray face(64, '\0');
    const QString name = QStringLiteral("Arial");
    for (int i = 0; i < name.size(); ++i)
        face[2 * i] = name[i].toLatin1();
    // Height, width, escapement and orientation, weight 400, the eight one-byte fields (the fourth
    // set to 1) and the face. 5 x 4 + 8 + 64 = 92, the size written in front.
    const QByteArray record = I32(height) + I32(0) + I32(0) + I32(0) + I32(400) +
                              QByteArray("\x00\x00\x00\x01\x00\x00\x00\x00", 8) + face;
    // The size 92, then the colour, then the record.
    return I32(92) + I32(qint32(color)) + record;
}

QByteArray Shadow()
{
    // Sixteen fixed bytes, placed right after the first font in both Icon and Text.
    return QByteArray(4, '\0') + QByteArray("\x01\x01\x01\x00", 4) + I32(0) + QByteArray("\x19\x00\x00\x00", 4);
}

// The common fields; with an address, a host link as the data record.
QByteArray ObjectHead(const QByteArray &cls, const QString &menu = QString(), const QString &address = QString())
{
    // The class name is plain bytes behind its length, not a UTF-16 string. The menu string, a
    // zero, two empty strings and another zero follow.
    QByteArray b = QByteArray("GObject stream frame:") + I32(cls.size()) + cls + Str(menu) + I32(0) + Str(QString()) +
                   Str(QString()) + I32(0);
    // A zero flag means no data record. A flag of 1 is followed by the data frame mark, the
    // 15-byte class name "THostObjectLink", a zero and the address string, which dump reports as
    // "data" and "address".
    if (address.isEmpty())
        return b + I32(0);
    return b + I32(1) + QByteArray("GODataFrameStr stream frame:") + I32(15) + QByteArray("THostObjectLink") + I32(0) +
           Str(address);
}

QByteArray Icon(int x, int y, const QString &caption, const QString &description, const QString &picture)
{
    // Position, caption, description, caption font, shadow, picture GUID, two more fonts and a
    // final byte 3. The icon has no host link, so its head ends with the zero flag.
    return ObjectHead("TGIconObject") + I32(x) + I32(y) + Str(caption) + Str(description) + Font(-13, 0xFFFFFF) +
           Shadow() + Str(picture) + Font(-13, 0xFFFFFF) + Font(-11, 0x808080) + U8(3);
}

QByteArray PolyLine(const std::vector<QPoint> &points)
{
    // A line carries a host link too (nothing it draws depends on it).
    QByteArray b = ObjectHead("TGPolyLine", QStringLiteral("Меню узла"), QStringLiteral("127.0.0.5")) +
                   QByteArray("Points frame") + I32(int(points.size()));
    // Point count, then x and y of each point as 32-bit values.
    for (const QPoint &p : points)
        b += I32(p.x()) + I32(p.y());
    // Red (low byte first), width 2, opaque, flat caps, solid.
    return b + I32(0x0000FF) + I32(2) + U8(255) + I32(0) + I32(0) + I32(0);
}

// Position, caption, font, shadow and two closing bytes 0 and 255. The object has no host link.
QByteArray Text(int x, int y, const QString &caption)
{
    return ObjectHead("TGTextObject") + I32(x) + I32(y) + Str(caption) + Font(-13, 0) + Shadow() + U8(0) + U8(255);
}

QByteArray ObjectList(const std::vector<QByteArray> &objects)
{
    // The mark is 28 bytes, so the object count sits at mark + 28. In a project the first list is
    // the project's own empty list, so the map count follows at mark + 32. BadInput patches both
    // offsets.
    QByteArray b = QByteArray("GOListFrameStr stream frame:") + I32(int(objects.size()));
    for (const QByteArray &o : objects)
        b += o;
    return b;
}

// Preview, objects, then the properties from the grid flag to the change time.
QByteArray MapStream(const std::vector<QByteArray> &objects, const QString &title)
{
    // A 266 x 162 BMP preview comes first, which dump's thumbnailBytes reports as 266 x 162 x 4 +
    // 54 = 172422. The byte 10 is the grid size, and kMap is stored as the map's GUID. The strings
    // for title, description and owner are the ones dump must read back.
    return Bmp(266, 162) + ObjectList(objects) + U8(0) + U8(10) + U8(1) + U8(0) + U8(255) + Str(QString()) +
           I32(0x00FFFFFF) + U8(0) + Str(title) + Str(QStringLiteral("описание карты")) + Str(kMap) + U8(0) +
           Str(QString()) + Str(QStringLiteral("owner")) + Str(QString()) + Str(QStringLiteral("2026-01-01"));
}

std::vector<QByteArray> ThreeObjects()
{
    // An icon showing kPng, a three-point line with a host link and menu, and a text.
    // ExpectThreeObjects checks exactly these values.
    return {Icon(20, 30, QStringLiteral("Сервер"), QStringLiteral("стойка 1"), kPng),
            PolyLine({{10, 10}, {110, 10}, {110, 60}}), Text(150, 40, QStringLiteral("Подпись"))};
}

QByteArray Kpics()
{
    // Two pictures, so dump must report count 2 and idCounter 3.
    return Store({{kPng, Png(7, 5)}, {kBmp, Bmp(4, 3)}});
}

QByteArray Kmap()
{
    // The 21-byte file mark, a store with one 16 x 16 PNG under kPng, then the map. The icon's
    // bounds come from this picture.
    return QByteArray("Korvane Map File --- ") + Store({{kPng, Png(16, 16)}}) +
           MapStream(ThreeObjects(), QStringLiteral("Карта 1"));
}

// A root menu list carries the (empty) command list; the toolbars share it.
QByteArray MenuList(bool root)
{
    // A root list also carries an empty command list. The second list, written with root false,
    // has none.
    QByteArray b = QByteArray("MenuListFrame") + Str(QString()) + Str(QString()) + I32(0);
    return root ? b + QByteArray("Exec List Frame") + I32(0) : b;
}

// The 20-byte mark, a picture store (by default an 8 x 8 PNG and the 4 x 3 BMP), the project's
// empty object list, then the map count and each map stream as given.
QByteArray Net(const std::vector<QByteArray> &maps, const QByteArray &store = Store({{kPng, Png(8, 8)}, {kBmp, Bmp(4, 3)}}))
{
    QByteArray b = QByteArray("NetMap bin data file") + store + ObjectList({}) + I32(int(maps.size()));
    for (const QByteArray &m : maps)
        b += m;
    // Two menu lists and fixed empty or zero properties. The "комментарий" string is what dump
    // must show as properties.projectComment.
    return b + MenuList(true) + MenuList(false) + I32(0) + I32(0) + U8(0) + Str(QString()) + Str(QString()) + U8(0) +
           I32(0) + Str(QString()) + Str(QStringLiteral("комментарий")) + U8(0);
}

QByteArray NetWithMap()
{
    // One map, titled "Этаж", holding the same three objects as the map file.
    return Net({MapStream(ThreeObjects(), QStringLiteral("Этаж"))});
}

// Each test gets a fresh temporary directory, which the file-count checks below depend on.
class HandMadeFiles : public ::testing::Test
{
protected:
    QString Path(const QString &name) const { return FDir.filePath(name); }
    // Writes the bytes under the name and returns the full path for the command line.
    QString Put(const QString &name, const QByteArray &bytes) const
    {
        PutFile(Path(name), bytes);
        return Path(name);
    }
    // Fails the test, but not the helper, when dump exits non-zero, writes to stderr or prints
    // broken JSON. The object it returns is then empty, so the caller's checks fail on their own
    // values.
    QJsonObject Dump(const QString &name, const QByteArray &bytes) const
    {
        const TRun r = Korvanectl({QStringLiteral("dump"), Put(name, bytes)});
        EXPECT_EQ(r.code, 0) << r.err.constData();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.constData();
        return doc.object();
    }
    QTemporaryDir FDir;
};

// Compares all five members. A picture that does not decode would fail here on width and height.
void ExpectPicture(const QJsonValue &value, const QString &guid, const char *format, int size, int width, int height)
{
    const QJsonObject p = value.toObject();
    EXPECT_EQ(p.value(QStringLiteral("guid")).toString(), guid);
    EXPECT_EQ(p.value(QStringLiteral("format")).toString(), QLatin1String(format));
    EXPECT_EQ(p.value(QStringLiteral("size")).toInt(), size);
    EXPECT_EQ(p.value(QStringLiteral("width")).toInt(), width);
    EXPECT_EQ(p.value(QStringLiteral("height")).toInt(), height);
}

// The three objects of ThreeObjects, as dump must describe them.
void ExpectThreeObjects(const QJsonArray &objects)
{
    // Stops this helper, not the test, when the count is wrong, so the indexing below never runs
    // past the array.
    ASSERT_EQ(objects.size(), 3);
    const QJsonObject icon = objects[0].toObject();
    EXPECT_EQ(icon.value(QStringLiteral("class")).toString(), QStringLiteral("TGIconObject"));
    EXPECT_EQ(icon.value(QStringLiteral("caption")).toString(), QStringLiteral("Сервер"));
    EXPECT_EQ(icon.value(QStringLiteral("description")).toString(), QStringLiteral("стойка 1"));
    EXPECT_EQ(icon.value(QStringLiteral("imageGUID")).toString(), kPng);
    EXPECT_EQ(icon.value(QStringLiteral("position")).toArray(), (QJsonArray{20, 30}));

    const QJsonObject line = objects[1].toObject();
    EXPECT_EQ(line.value(QStringLiteral("class")).toString(), QStringLiteral("TGPolyLine"));
    EXPECT_EQ(line.value(QStringLiteral("points")).toArray(),
              (QJsonArray{QJsonArray{10, 10}, QJsonArray{110, 10}, QJsonArray{110, 60}}));
    // The points' box 10..110 by 10..60, widened by 3 on every side: 7, 7, 113, 63.
    EXPECT_EQ(line.value(QStringLiteral("bounds")).toArray(), (QJsonArray{7, 7, 113, 63}));
    EXPECT_EQ(line.value(QStringLiteral("menu")).toString(), QStringLiteral("Меню узла"));
    // These come from the host link written into the line's head, not from anything the line
    // draws.
    EXPECT_EQ(line.value(QStringLiteral("data")).toString(), QStringLiteral("THostObjectLink"));
    EXPECT_EQ(line.value(QStringLiteral("address")).toString(), QStringLiteral("127.0.0.5"));
    const QJsonObject text = objects[2].toObject();
    EXPECT_EQ(text.value(QStringLiteral("class")).toString(), QStringLiteral("TGTextObject"));
    EXPECT_EQ(text.value(QStringLiteral("caption")).toString(), QStringLiteral("Подпись"));
}

} // namespace

// One test covers all three kinds, so their picture and map descriptions must use the same member
// names.
TEST_F(HandMadeFiles, DumpDescribesEveryKindAlike)
{
    const QJsonObject set = Dump(QStringLiteral("set.kpics"), Kpics());
    EXPECT_EQ(set.value(QStringLiteral("count")).toInt(), 2);
    // Store writes count + 1 into that field, so two pictures give 3.
    EXPECT_EQ(set.value(QStringLiteral("idCounter")).toInt(), 3);
    const QJsonArray setPictures = set.value(QStringLiteral("pictures")).toArray();
    ASSERT_EQ(setPictures.size(), 2);
    ExpectPicture(setPictures[0], kPng, "png", Png(7, 5).size(), 7, 5);
    ExpectPicture(setPictures[1], kBmp, "bmp", Bmp(4, 3).size(), 4, 3);

    const QJsonObject map = Dump(QStringLiteral("map.kmap"), Kmap());
    // kMap is the GUID stored near the end of MapStream, not a picture GUID.
    EXPECT_EQ(map.value(QStringLiteral("guid")).toString(), kMap);
    EXPECT_EQ(map.value(QStringLiteral("title")).toString(), QStringLiteral("Карта 1"));
    EXPECT_EQ(map.value(QStringLiteral("description")).toString(), QStringLiteral("описание карты"));
    EXPECT_EQ(map.value(QStringLiteral("gridSize")).toInt(), 10);
    EXPECT_FALSE(map.value(QStringLiteral("readOnly")).toBool()) << "as stored, not as the map opens";
    EXPECT_EQ(map.value(QStringLiteral("owner")).toString(), QStringLiteral("owner"));
    const QJsonArray mapPictures = map.value(QStringLiteral("pictures")).toArray();
    ASSERT_EQ(mapPictures.size(), 1);
    ExpectPicture(mapPictures[0], kPng, "png", Png(16, 16).size(), 16, 16);
    ExpectThreeObjects(map.value(QStringLiteral("objects")).toArray());
    // The icon measures its own 16 x 16 picture, not the placeholder.
    EXPECT_EQ(map.value(QStringLiteral("objects")).toArray()[0].toObject().value(QStringLiteral("bounds")).toArray(),
              (QJsonArray{20, 30, 120, 80}));

    const QJsonObject net = Dump(QStringLiteral("plant.net"), NetWithMap());
    const QJsonArray netPictures = net.value(QStringLiteral("pictures")).toArray();
    ASSERT_EQ(netPictures.size(), 2);
    ExpectPicture(netPictures[0], kPng, "png", Png(8, 8).size(), 8, 8);
    ExpectPicture(netPictures[1], kBmp, "bmp", Bmp(4, 3).size(), 4, 3);
    EXPECT_EQ(net.value(QStringLiteral("pictureIdCounter")).toInt(), 3);
    const QJsonArray maps = net.value(QStringLiteral("maps")).toArray();
    ASSERT_EQ(maps.size(), 1);
    const QJsonObject netMap = maps[0].toObject();
    // Inside a project, "objects" is a count, not the array a map file gets, and the preview is
    // told only by its size.
    EXPECT_EQ(netMap.value(QStringLiteral("objects")).toInt(), 3);
    EXPECT_EQ(netMap.value(QStringLiteral("thumbnailBytes")).toInt(), Bmp(266, 162).size());
    // A map in a project reads with the same keys as a map file.
    for (const QString &key : map.keys())
        if (key != QLatin1String("objects") && key != QLatin1String("pictures") &&
            key != QLatin1String("pictureIdCounter"))
            EXPECT_TRUE(netMap.contains(key)) << key.toStdString();
    // The title differs from the map file's, which shows it is read from the project's own map
    // stream.
    EXPECT_EQ(netMap.value(QStringLiteral("title")).toString(), QStringLiteral("Этаж"));
    EXPECT_EQ(net.value(QStringLiteral("properties")).toObject().value(QStringLiteral("projectComment")).toString(),
              QStringLiteral("комментарий"));
}

TEST_F(HandMadeFiles, ResaveGivesBackTheSameBytes)
{
    // Includes the empty picture set, a map with no pictures or objects and a project with no
    // maps, so the empty counts round-trip too.
    const std::pair<const char *, QByteArray> files[] = {
        {"set.kpics", Kpics()},
        {"empty.kpics", Store({})},
        {"map.kmap", Kmap()},
        {"nothing.kmap", QByteArray("Korvane Map File --- ") + Store({}) + MapStream({}, QStringLiteral("пусто"))},
        {"empty.net", Net({})},
        {"plant.net", NetWithMap()},
    };
    // Each file is resaved to a new name in the same directory, and the output must equal the
    // input byte for byte.
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        const QString in = Put(QString::fromLatin1(name), bytes);
        const QString out = Path(QStringLiteral("again-") + QString::fromLatin1(name));
        const TRun r = Korvanectl({QStringLiteral("resave"), in, out});
        EXPECT_EQ(r.code, 0) << r.err.constData();
        EXPECT_TRUE(FileBytes(out) == bytes) << "the bytes differ";
    }
    // Exactly the six inputs and six outputs may remain, so resave leaves no temporary or backup
    // file behind.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files).size(), 2 * int(std::size(files))) << "nothing left beside";
}

TEST_F(HandMadeFiles, RenderDrawsTheObjects)
{
    const QString map = Put(QStringLiteral("map.kmap"), Kmap());
    const QString net = Put(QStringLiteral("plant.net"), NetWithMap());
    // A map file renders on its own. A project needs the map index, "0" for its only map.
    for (const QStringList &args : {QStringList{map}, QStringList{net, QStringLiteral("0")}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const QString png = Path(QStringLiteral("out.png"));
        // Removed before each run, so an image left by the previous pass cannot pass for this one.
        QFile::remove(png);
        const TRun r = Korvanectl(QStringList{QStringLiteral("render")} + args + QStringList{QStringLiteral("-o"), png});
        ASSERT_EQ(r.code, 0) << r.err.constData();
        const QImage picture(png);
        ASSERT_FALSE(picture.isNull());
        int red = 0, blue = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // Near-red pixels come from the line, whose colour 0x0000FF is stored low byte
                // first. The exact 33 66 99 pixels come only from the icon's solid PNG.
                red += c.red() > 180 && c.green() < 60 && c.blue() < 60;
                blue += c.red() == 0x33 && c.green() == 0x66 && c.blue() == 0x99;
            }
        EXPECT_GT(red, 100) << "the red line";
        EXPECT_GT(blue, 40) << "the icon's picture";
    }
}

// Every failure: one line on stderr naming the file, nothing on stdout, the exit code
// of its class, and an existing OUT left exactly as it was.
TEST_F(HandMadeFiles, BadInputIsOneLineAndLeavesOutAlone)
{
    // Built once and then cut or patched into the damaged variants below.
    const QByteArray kpics = Kpics(), kmap = Kmap(), net = NetWithMap();
    struct Case
    {
        // A label for trace messages, the input file name, the bytes written to it, the exit code
        // expected and a piece of text the stderr line must contain.
        QString what;
        QString name;       // the input's file name; empty: Content is a path as it stands
        QByteArray content; // written to name
        int code;
        const char *err;
    };
    // Each patch keeps the file's length and changes one field: a letter of a mark, or a count or
    // size at the offsets Store, ObjectList and PolyLine lay out. "Points frame" is 12 bytes, so
    // its count sits at + 12. Writing 1000 over an object count of 3 makes reading run past the
    // three real objects. Only the wrong file suffix gives exit code 2.
    std::vector<Case> cases = {
        {"empty set", "e.kpics", "", 1, "not a picture set"},
        {"empty map", "e.kmap", "", 1, "not a map file"},
        {"empty project", "e.net", "", 1, "Файл не является проектом Korvane"},
        {"wrong set mark", "w.kpics", "Picture List Stream fraMe" + kpics.mid(25), 1, "not a picture set"},
        {"wrong map mark", "w.kmap", "Korvane Map File ---_" + kmap.mid(21), 1, "not a map file"},
        {"wrong project magic", "w.net", "NetMap bin data filE" + net.mid(20), 1, "Файл не является проектом Korvane"},
        {"huge picture count", "h.kpics", kpics.left(29) + I32(0x7FFFFFFF) + kpics.mid(33), 1,
         "2147483647 pictures cannot fit"},
        {"huge picture size", "s.kpics", kpics.left(145) + I32(0x7FFFFFFF) + kpics.mid(149), 1, "cut short"},
        {"bytes after the set", "t.kpics", kpics + "x", 1, "1 unknown bytes after the last picture"},
        {"bytes after the map", "t.kmap", kmap + "xy", 1, "2 unknown bytes after the map"},
        {"huge map count", "h.net", net.left(net.indexOf("GOListFrameStr") + 32) + I32(0x7FFFFFFF) +
                                        net.mid(net.indexOf("GOListFrameStr") + 36),
         1, "TProject.ReadFromStream"},
        {"huge point count", "p.kmap", kmap.left(kmap.indexOf("Points frame") + 12) + I32(0x7FFFFFFF) +
                                           kmap.mid(kmap.indexOf("Points frame") + 16),
         1, "TPoints.ReadFromStream"},
        {"object count past the end", "o.kmap", kmap.left(kmap.indexOf("GOListFrameStr") + 28) + I32(1000) +
                                                    kmap.mid(kmap.indexOf("GOListFrameStr") + 32),
         1, "не зарегистрирован."},
        {"unknown kind", "set.txt", kpics, 2, "unknown file kind"},
        {"missing file", "missing.kpics", QByteArray(), 1, "missing.kpics"},
        {"a folder as a map", "folder.kmap", QByteArray(), 1, "is a folder"},
        {"a folder as a project", "folder.net", QByteArray(), 1, "is a folder"},
        {"a device", "zero.kpics", QByteArray(), 1, "is not a plain file"},
    };
    // Cut short anywhere, the file is damage, never a smaller file.
    for (const auto &[name, bytes] : {std::pair{"c.kpics", kpics}, std::pair{"c.kmap", kmap}, std::pair{"c.net", net}})
        for (qsizetype at : {qsizetype(3), qsizetype(30), bytes.size() / 3, bytes.size() / 2, bytes.size() - 20})
            cases.push_back({QStringLiteral("%1 cut at %2").arg(QLatin1String(name)).arg(at), QLatin1String(name),
                             bytes.left(at), 1, ""});
    // The folders and the link to /dev/zero are made once, before the loop. For these and for the
    // missing file the loop writes nothing at the input path.
    QDir(FDir.path()).mkdir(QStringLiteral("folder.kmap"));
    QDir(FDir.path()).mkdir(QStringLiteral("folder.net"));
    QFile::link(QStringLiteral("/dev/zero"), Path(QStringLiteral("zero.kpics")));

    // The cut-short cases carry an empty error text, which every stderr contains. For them only
    // the exit code, the single line and the untouched output are checked.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        const QString in = Path(c.name);
        if (c.name != QLatin1String("missing.kpics") && !c.name.startsWith(QLatin1String("folder.")) &&
            c.name != QLatin1String("zero.kpics"))
            PutFile(in, c.content);
        // The output has the input's suffix, so resave would write a file of the same kind. It is
        // filled beforehand with "the old file".
        const QString out = Path(QStringLiteral("out.") + QFileInfo(c.name).suffix());
        PutFile(out, "the old file");
        for (const QString &verb : {QStringLiteral("dump"), QStringLiteral("resave")}) {
            // dump takes only the input. resave also gets the output path, which must still hold
            // the old bytes after either verb fails.
            const TRun r = Korvanectl(verb == QLatin1String("dump") ? QStringList{verb, in} : QStringList{verb, in, out});
            EXPECT_EQ(r.code, c.code) << verb.toStdString() << ": " << r.err.constData();
            EXPECT_TRUE(r.out.isEmpty()) << verb.toStdString();
            EXPECT_TRUE(r.err.startsWith("korvanectl: ")) << r.err.constData();
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.constData();
            EXPECT_TRUE(r.err.contains(c.err)) << r.err.constData();
            EXPECT_EQ(FileBytes(out), QByteArray("the old file"));
        }
    }
}

TEST_F(HandMadeFiles, UnwritableOutputIsReportedAndLeavesNothing)
{
    const QString set = Put(QStringLiteral("set.kpics"), Kpics());
    const QString map = Put(QStringLiteral("map.kmap"), Kmap());
    const QString net = Put(QStringLiteral("plant.net"), NetWithMap());
    QDir(FDir.path()).mkdir(QStringLiteral("sub"));
    // The "none" folder is never created, so writing anywhere under it must fail.
    const QString noFolder = Path(QStringLiteral("none/out"));
    const QString folder = Path(QStringLiteral("sub"));
    const QString picFolder = Path(QStringLiteral("pic.png"));
    // A folder under an image name: render must refuse to write over it.
    QDir(FDir.path()).mkdir(QStringLiteral("pic.png"));
    struct Case
    {
        QStringList args;
        const char *err;
    } cases[] = {
        {{"resave", set, noFolder + ".kpics"}, "none/out.kpics"},
        {{"resave", map, noFolder + ".kmap"}, "none/out.kmap"},
        {{"resave", net, noFolder + ".net"}, "none/out.net"},
        {{"resave", set, folder}, "is a folder"},
        {{"resave", net, folder}, "is a folder"},
        {{"render", map, "-o", noFolder + ".png"}, "none/out.png"},
        {{"render", net, "0", "-o", picFolder}, "is a folder"},
    };
    // Taken before any run and compared after all of them, so a failed write leaves no partial or
    // temporary entry in the directory.
    const QStringList before = QDir(FDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const TRun r = Korvanectl(c.args);
        EXPECT_EQ(r.code, 1) << r.err.constData();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.constData();
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.constData();
    }
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before) << "no temporary file left";
    // A resave aimed at a folder must not write inside it either.
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(HandMadeFiles, DumpIntoAFullDiskFails)
{
    QProcess p;
    // On Linux every write to /dev/full fails, so dump can read the map but cannot write its JSON.
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(QStringLiteral(KORVANECTL_PATH), {QStringLiteral("dump"), Put(QStringLiteral("map.kmap"), Kmap())});
    // Waits up to 60 seconds before the test gives up on the process.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    // The failure must be reported on stderr, naming standard output as the place that could not
    // be written.
    EXPECT_TRUE(p.readAllStandardError().contains("standard output"));
}

// Asking for help succeeds on stdout. Every other mistake exits 2 with its text on stderr, and the
// other stream stays empty.
TEST(KorvanectlUsage, HelpOnStdoutMistakesOnStderr)
{
    struct Case
    {
        QStringList args;
        int code;
        bool onStdout;
        const char *text;
    } cases[] = {
        {{}, 2, false, "usage: korvanectl VERB"},
        {{"help"}, 0, true, "usage: korvanectl VERB"},
        {{"--help"}, 0, true, "render MAP.kmap"},
        {{"-h"}, 0, true, "dump FILE"},
        {{"frobnicate"}, 2, false, "unknown verb \"frobnicate\""},
        {{"dump"}, 2, false, "usage: korvanectl dump FILE"},
        {{"resave", "a.kpics"}, 2, false, "usage: korvanectl resave IN OUT"},
        {{"render", "a.kmap"}, 2, false, "usage: korvanectl render"},
        {{"monitor"}, 2, false, "korvanectl: monitor: no address given"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const TRun r = Korvanectl(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE((c.onStdout ? r.out : r.err).contains(c.text)) << r.out.constData() << r.err.constData();
        EXPECT_TRUE((c.onStdout ? r.err : r.out).isEmpty());
    }
}

// Pictures that do not decode are the file's business, told in the JSON; what Qt and
// the image and font libraries would say about them never reaches stderr.
TEST_F(HandMadeFiles, UndecodablePicturesAreDescribedNotPrinted)
{
    QByteArray badCrc = Png(7, 5);
    // A PNG has 8 signature bytes, a 4-byte length, "IHDR" and 13 data bytes, so bytes 29-32 are
    // the IHDR CRC. XOR changes its first byte.
    badCrc[29] = char(badCrc[29] ^ 0x5A); // the IHDR chunk's checksum
    QByteArray cutJpeg;
    {
        // Encodes a 40 x 30 image to JPEG in memory, to be cut afterwards.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(0xff336699);
        QBuffer buffer(&cutJpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "JPEG"));
    }
    // The last two bytes of a JPEG are its end-of-image marker.
    cutJpeg.chop(2); // no end marker
    const QString kJpeg = QStringLiteral("{33333333-4444-5555-6666-777777777777}");
    const QString kText = QStringLiteral("{44444444-5555-6666-7777-888888888888}");
    // A stored picture and whether dump must call it decodable.
    struct Picture
    {
        QString guid;
        QByteArray bytes;
        bool decodable;
    };
    // A JPEG without its end marker still shows (libjpeg only warns).
    const Picture pictures[] = {{kPng, badCrc, false},
                                {kBmp, Bmp(4, 3), true},
                                {kJpeg, cutJpeg, true},
                                {kText, QByteArray("no picture here"), false}};
    std::vector<std::pair<QString, QByteArray>> entries;
    for (const Picture &p : pictures)
        entries.emplace_back(p.guid, p.bytes);
    // Text of many scripts under a face no machine has, as a damaged record holds it.
    QByteArray strange = Text(150, 40, QStringLiteral("ऄ ก ༀ ሀ ᚠ ⴰ ꦄ ᜀ ﷺ 𐌰"));
    // Overwrites the first ten bytes of the face name, five UTF-16 units, with bytes of the same
    // length, so the record keeps its size.
    strange.replace(QByteArray("A\0r\0i\0a\0l\0", 10), QByteArray("\x01\xD8Z\0q\0\0\0\0\0", 10));
    // The icon names kPng, the picture with the broken checksum, so the later render has to draw
    // an undecodable picture.
    const std::vector<QByteArray> objects = {Icon(20, 30, QStringLiteral("Сервер"), QString(), kPng), strange};
    const QByteArray map = MapStream(objects, QStringLiteral("Карта"));
    // The same four pictures in all three kinds, so each kind must describe them alike.
    const std::pair<const char *, QByteArray> files[] = {
        {"set.kpics", Store(entries)},
        {"map.kmap", QByteArray("Korvane Map File --- ") + Store(entries) + map},
        {"plant.net", Net({map}, Store(entries))},
    };
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        const QJsonArray described = Dump(QString::fromLatin1(name), bytes).value(QStringLiteral("pictures")).toArray();
        // One description per stored picture, in the order they are stored.
        ASSERT_EQ(described.size(), int(std::size(pictures)));
        for (int i = 0; i < described.size(); ++i) {
            const QJsonObject p = described[i].toObject();
            const bool good = pictures[i].decodable;
            SCOPED_TRACE(pictures[i].guid.toStdString());
            EXPECT_EQ(p.value(QStringLiteral("guid")).toString(), pictures[i].guid);
            EXPECT_EQ(p.value(QStringLiteral("decodable")), QJsonValue(good));
            // A picture that does not decode carries an "error" member and a null width. A
            // decodable one has neither.
            EXPECT_EQ(p.contains(QStringLiteral("error")), !good);
            EXPECT_EQ(p.value(QStringLiteral("width")).isNull(), !good);
        }
    }
    // Drawing the damaged picture and the strange text says nothing either.
    const QString png = Path(QStringLiteral("out.png"));
    // map.kmap was written into this directory by Dump during the loop above, and render reads it
    // from there.
    const TRun r = Korvanectl({QStringLiteral("render"), Path(QStringLiteral("map.kmap")), QStringLiteral("-o"), png});
    EXPECT_EQ(r.code, 0);
    // Both the broken picture and the odd font must draw without anything reaching stderr.
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
}
