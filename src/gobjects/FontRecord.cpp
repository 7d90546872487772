#include "gobjects/FontRecord.h"

#include "core/AnsiCodec.h"
#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "gobjects/TFont.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

namespace FontRecord {

namespace {

constexpr int FaceChars = 32;
constexpr qint32 FW_NORMAL = 400;
constexpr qint32 FW_BOLD = 700;

[[noreturn]] void Damaged()
{
    throw EKorvaneError(QStringLiteral("Неверные данные, либо позиция в потоке.\r\nTFont.ReadFromStream"));
}

QByteArray WideFace(const QString &name)
{
    QByteArray face(FaceChars * 2, '\0');
    const QString cut = name.left(FaceChars - 1);
    for (int i = 0; i < cut.size(); ++i)
        qToLittleEndian<quint16>(cut.at(i).unicode(), face.data() + 2 * i);
    return face;
}

QString FaceFromWide(const char *data)
{
    QString name;
    for (int i = 0; i < FaceChars; ++i) {
        const quint16 unit = qFromLittleEndian<quint16>(data + 2 * i);
        if (unit == 0)
            break;
        name.append(QChar(unit));
    }
    return name;
}

QString FaceFromAnsi(const char *data)
{
    const QByteArray bytes(data, FaceChars);
    const int end = bytes.indexOf('\0');
    return AnsiCodec::FromAnsi(end < 0 ? bytes : bytes.left(end));
}

// Applies the fields shared by both record variants (the first 28 bytes).
void ApplyFields(const char *r, const QString &face, TColor color, TFont &font)
{
    const bool blocked = font.BlockNotify(true);
    font.SetHeight(qFromLittleEndian<qint32>(r));
    font.SetOrientation(qFromLittleEndian<qint32>(r + 12));
    font.SetBold(qFromLittleEndian<qint32>(r + 16) >= FW_BOLD);
    font.SetItalic(r[20] != 0);
    font.SetUnderline(r[21] != 0);
    font.SetStrikeOut(r[22] != 0);
    font.SetCharset(quint8(r[23]));
    font.SetQuality(quint8(r[26]));
    font.SetPitch(quint8(r[27]) & 0x0F);
    font.SetName(face);
    font.SetColor(color);
    font.BlockNotify(blocked);
    if (!blocked && font.OnChange)
        font.OnChange();
}

} // namespace

qint64 WriteFontRecord(QIODevice &stream, const TFont &font)
{
    QByteArray rec;
    QBuffer buf(&rec);
    buf.open(QIODevice::WriteOnly);
    StreamIO::WriteInt32(buf, WideSize);
    StreamIO::WriteUInt32(buf, font.Color());
    StreamIO::WriteInt32(buf, font.Height());
    StreamIO::WriteInt32(buf, 0); // width: the face's own
    StreamIO::WriteInt32(buf, font.Orientation()); // escapement
    StreamIO::WriteInt32(buf, font.Orientation());
    StreamIO::WriteInt32(buf, font.Bold() ? FW_BOLD : FW_NORMAL);
    StreamIO::WriteBool(buf, font.Italic());
    StreamIO::WriteBool(buf, font.Underline());
    StreamIO::WriteBool(buf, font.StrikeOut());
    StreamIO::WriteByte(buf, font.Charset());
    StreamIO::WriteByte(buf, 0); // output precision: default
    StreamIO::WriteByte(buf, 0); // clip precision: default
    StreamIO::WriteByte(buf, font.Quality());
    StreamIO::WriteByte(buf, font.Pitch());
    StreamIO::WriteBytes(buf, WideFace(font.Name()));
    return StreamIO::WriteBytes(stream, rec);
}

qint64 ReadFontRecord(QIODevice &stream, TFont &font)
{
    qint32 len = 0;
    if (StreamIO::ReadInt32(stream, len) != 4 || len < 0)
        Damaged();
    if (len != WideSize && len != AnsiSize) {
        if (len > StreamIO::BytesLeft(stream))
            Damaged();
        QByteArray skipped;
        StreamIO::ReadBytes(stream, len, skipped);
        return 4 + len;
    }
    if (StreamIO::BytesLeft(stream) < 4 + len)
        Damaged();
    quint32 color = 0;
    StreamIO::ReadUInt32(stream, color);
    QByteArray rec;
    StreamIO::ReadBytes(stream, len, rec);
    if (rec.size() != len)
        Damaged();
    const QString face = len == WideSize ? FaceFromWide(rec.constData() + 28)
                                         : FaceFromAnsi(rec.constData() + 28);
    ApplyFields(rec.constData(), face, color, font);
    return 8 + len;
}

} // namespace FontRecord
