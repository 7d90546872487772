#include "gobjects/FontRecord.h"

#include "core/AnsiCodec.h"
#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "core/TStreamReader.h"
#include "core/TStreamWriter.h"
#include "gobjects/TFont.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace FontRecord {

namespace {

constexpr int FaceChars = 32;
constexpr qint32 FW_NORMAL = 400;
constexpr qint32 FW_BOLD = 700;

[[noreturn]] void Damaged()
{
    throw EKorvaneError(QStringLiteral("Неверные данные, либо позиция в потоке.\r\nTFont.ReadFromStream"));
}

void WideFace(const QString &name, char *face)
{
    std::memset(face, 0, FaceChars * 2);
    const qsizetype units = qMin<qsizetype>(name.size(), FaceChars - 1);
    qToLittleEndian<quint16>(name.constData(), units, face);
}

// Whether the first `units` wide characters of the record are `name`.
bool SameFace(const char *data, int units, const QString &name)
{
    if (name.size() != units)
        return false;
    for (int i = 0; i < units; ++i)
        if (qFromLittleEndian<quint16>(data + 2 * i) != name[i].unicode())
            return false;
    return true;
}

// A face name is at most FaceChars - 1 characters: the last place holds the
// terminator. A record without one reads as the name the writer would store, so that
// what is read writes back the same. A map repeats a few faces (an icon stores its
// caption font twice): the font's own name, when it is the same, is shared rather
// than made again.
QString FaceFromWide(const char *data, const QString &current)
{
    int units = 0;
    while (units < FaceChars - 1 && qFromLittleEndian<quint16>(data + 2 * units) != 0)
        ++units;
    if (SameFace(data, units, current))
        return current;
    QString name(units, Qt::Uninitialized);
    qFromLittleEndian<quint16>(data, units, name.data());
    return name;
}

QString FaceFromAnsi(const char *data)
{
    const QByteArray bytes(data, FaceChars - 1);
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
    TStreamWriter out(stream);
    return WriteFontRecord(out, font);
}

qint64 WriteFontRecord(TStreamWriter &out, const TFont &font)
{
    // Maps write three of these per icon: the record is laid out on the stack and
    // written at once.
    char rec[8 + WideSize];
    qToLittleEndian<qint32>(WideSize, rec);
    qToLittleEndian<quint32>(font.Color(), rec + 4);
    char *r = rec + 8;
    qToLittleEndian<qint32>(font.Height(), r);
    qToLittleEndian<qint32>(0, r + 4); // width: the face's own
    qToLittleEndian<qint32>(font.Orientation(), r + 8); // escapement
    qToLittleEndian<qint32>(font.Orientation(), r + 12);
    qToLittleEndian<qint32>(font.Bold() ? FW_BOLD : FW_NORMAL, r + 16);
    r[20] = char(font.Italic() ? 1 : 0);
    r[21] = char(font.Underline() ? 1 : 0);
    r[22] = char(font.StrikeOut() ? 1 : 0);
    r[23] = char(font.Charset());
    r[24] = 0; // output precision: default
    r[25] = 0; // clip precision: default
    r[26] = char(font.Quality());
    r[27] = char(font.Pitch());
    WideFace(font.Name(), r + 28);
    return out.Bytes(rec, sizeof rec);
}

qint64 ReadFontRecord(QIODevice &stream, TFont &font)
{
    TStreamReader in(stream);
    return ReadFontRecord(in, font);
}

qint64 ReadFontRecord(TStreamReader &in, TFont &font)
{
    qint32 len = 0;
    if (in.Int32(len) != 4 || len < 0)
        Damaged();
    if (len != WideSize && len != AnsiSize) {
        if (len > in.BytesLeft())
            Damaged();
        QByteArray skipped;
        in.Bytes(len, skipped);
        return 4 + len;
    }
    if (in.BytesLeft() < 4 + len)
        Damaged();
    char rec[4 + WideSize];
    if (in.Bytes(rec, 4 + len) != 4 + len)
        Damaged();
    const quint32 color = qFromLittleEndian<quint32>(rec);
    const char *r = rec + 4;
    const QString face = len == WideSize ? FaceFromWide(r + 28, font.Name()) : FaceFromAnsi(r + 28);
    ApplyFields(r, face, color, font);
    return 8 + len;
}

} // namespace FontRecord
