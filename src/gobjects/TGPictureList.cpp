/*
 * Keeps a project's pictures as the raw bytes of their source files, each under a GUID text, and
 * decodes them only when first asked for, through Decoded, which also remembers a failed decode. A
 * hash from GUID to the first index holding it serves lookups and is rebuilt whenever indices
 * shift. Drawing resolves an index to the decoded picture or to the shared placeholder, optionally
 * greyed by MakeGrey and cached per item. WriteToStream and ReadFromStream share one layout: store
 * mark, id counter, count, then for each entry its GUID, entry mark, byte size and bytes.
 */
#include "gobjects/TGPictureList.h"

#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "gobjects/PictureResolving.h"
#include "gobjects/GObjectsResources.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGPictureListItem.h"
#include "gobjects/TGPictureUser.h"

#include <QBuffer>
#include <QColorSpace>
#include <QtEndian>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// Written before each entry's size and bytes; on reading, an entry without it is kept with no
// bytes.
const QByteArray EntryMark("Picture List Item Stream frame");
// GUID string length and entry mark with size: the least an entry takes in a stream.
constexpr qint64 MinEntryRecord = 4 + 30 + 4;

QString NewGuid() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

// An uncompressed BMP must hold every row its header claims. Qt's reader would make the
// whole claimed canvas out of a few bytes (a 20-byte record can claim 9,000,000 × 3
// pixels), and the picture would then be greyed and scaled pixel by pixel.
bool BmpRowsMissing(const QByteArray &bytes)
{
    constexpr int FileHeader = 14;
    constexpr int InfoHeaderPart = 20; // size, width, height, planes, bit count, compression
    if (!bytes.startsWith("BM") || bytes.size() < FileHeader + InfoHeaderPart)
        return false;
    const uchar *p = reinterpret_cast<const uchar *>(bytes.constData());
    const quint32 offBits = qFromLittleEndian<quint32>(p + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(p + 14);
    if (infoSize < 40) // the old core header counts in 16 bits and cannot claim much
        return false;
    const qint64 width = qFromLittleEndian<qint32>(p + 18);
    const qint64 height = qFromLittleEndian<qint32>(p + 22);
    const qint64 bitCount = qFromLittleEndian<quint16>(p + 28);
    const quint32 compression = qFromLittleEndian<quint32>(p + 30);
    constexpr quint32 BiRgb = 0, BiBitfields = 3;
    if ((compression != BiRgb && compression != BiBitfields) || width <= 0)
        return false;
    // A negative height marks a top-down bitmap; only the row count matters here.
    const qint64 rows = std::abs(height);
    if (rows == 0)
        return false;
    // Some writers leave out the padding of the last row. Divided, not multiplied:
    // a claimed size need not fit in 64 bits.
    const qint64 stride = (width * bitCount + 31) / 32 * 4;
    // For width 100 at 24 bits, stride is (2400 + 31) / 32 × 4 = 300 and lastRow is (2400 + 7) / 8
    // = 300. Ten rows after a 54-byte offset need 3054 bytes; with 3053 bytes, 2699 / 300 = 8 full
    // rows remain for the nine required, so the bitmap is refused.
    const qint64 lastRow = (width * bitCount + 7) / 8;
    const qint64 forOtherRows = bytes.size() - qint64(offBits) - lastRow;
    return forOtherRows < 0 || (stride > 0 && rows - 1 > forOtherRows / stride);
}

QImage Decode(const QByteArray &bytes)
{
    // An empty or truncated BMP byte string yields a null image, which callers treat as a picture
    // that does not decode.
    if (bytes.isEmpty() || BmpRowsMissing(bytes))
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        return QImage();
    // Pictures with an embedded colour profile are shown in the screen's sRGB.
    const QColorSpace cs = image.colorSpace();
    if (cs.isValid() && cs != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace::SRgb);
    return image;
}

// Nearest integer, halves to the even neighbour.
int RoundEven(double v) { return int(std::nearbyint(v)); }

struct TPlaceholder
{
    QImage Pic;
    QImage Grey;
};

TPlaceholder &Placeholder()
{
    // Built once, on first use. The resource setup runs before the resource path is opened, and
    // the grey variant is made from the ARGB32 copy.
    static TPlaceholder placeholder = [] {
        InitGObjectsResources();
        TPlaceholder p;
        p.Pic = QImage(QStringLiteral(":/gobjects/NOPIC")).convertToFormat(QImage::Format_ARGB32);
        p.Grey = TGPictureList::MakeGrey(p.Pic);
        return p;
    }();
    return placeholder;
}

} // namespace

TGPictureList::TGPictureList() = default;

TGPictureList::~TGPictureList()
{
    PictureResolving::Forget(*this);
}

const QByteArray &TGPictureList::StoreMark()
{
    static const QByteArray mark("Picture List Stream frame");
    return mark;
}

TGPictureList &TGPictureList::Global()
{
    // Created on the first call and kept until the process ends.
    static TGPictureList store;
    return store;
}

const QImage &TGPictureList::NoPicture() { return Placeholder().Pic; }

int TGPictureList::Append(std::unique_ptr<TGPictureListItem> Item)
{
    ++FIdCounter;
    PushItem(std::move(Item));
    SetChangedAndNotify(true);
    return Count() - 1;
}

void TGPictureList::PushItem(std::unique_ptr<TGPictureListItem> Item)
{
    // A later entry with the same GUID can then be reached only by its index.
    if (!FGuidIndex.contains(Item->GUID)) // the first holder of a GUID answers
        FGuidIndex.insert(Item->GUID, Count());
    FItems.push_back(std::move(Item));
}

void TGPictureList::RebuildGuidIndex()
{
    // Indices after a removed entry shift down by one, so the whole map is rebuilt; duplicates
    // again map to their first holder.
    FGuidIndex.clear();
    for (int i = 0; i < Count(); ++i)
        if (!FGuidIndex.contains(FItems[size_t(i)]->GUID))
            FGuidIndex.insert(FItems[size_t(i)]->GUID, i);
}

void TGPictureList::SetChangedAndNotify(bool changed)
{
    FChanged = changed;
    if (FOnStateChange)
        FOnStateChange(this);
}

int TGPictureList::Add(const QString &FileName)
{
    QFile file(FileName);
    // Throws before anything is created, so a failure leaves the counter and the list untouched.
    if (!file.open(QIODevice::ReadOnly))
        throw EKorvaneError(FileName + QStringLiteral(": ") + file.errorString());
    auto item = std::make_unique<TGPictureListItem>();
    item->GUID = NewGuid();
    item->OriginalStream = file.readAll();
    item->HasStream = true;
    // Unlike AddOriginalStream, the bytes are decoded at once and marked as tried, so a failed
    // decode is not retried.
    item->Pic = Decode(item->OriginalStream);
    item->DecodeTried = true;
    return Append(std::move(item));
}

int TGPictureList::AddOriginalStream(const QByteArray &Bytes, const QString &Guid)
{
    // The duplicate check comes first, so a GUID already in the store leaves the counter and the
    // list as they were.
    if (!Guid.isEmpty() && GUIDToIdx(Guid) >= 0)
        return -1;
    auto item = std::make_unique<TGPictureListItem>();
    item->GUID = Guid.isEmpty() ? NewGuid() : Guid;
    item->OriginalStream = Bytes;
    item->HasStream = true;
    return Append(std::move(item));
}

int TGPictureList::AddOriginalStream(QIODevice &Stream, const QString &Guid)
{
    // Checked before reading, so a duplicate does not consume the stream.
    if (!Guid.isEmpty() && GUIDToIdx(Guid) >= 0)
        return -1;
    // Random-access devices are rewound and read in full; a sequential device gives what is left
    // from its current position.
    if (!Stream.isSequential())
        Stream.seek(0);
    return AddOriginalStream(Stream.readAll(), Guid);
}

void TGPictureList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    // Icons hear of the removal while the entry is still at Index, before the later entries shift
    // down.
    for (TGPictureUser *icon : TGPictureUser::Users(TGPictureUser::puIcon))
        icon->Object()->OnPicDelete(this, Index);
    FItems.erase(FItems.begin() + Index);
    RebuildGuidIndex();
}

void TGPictureList::Clear()
{
    FItems.clear();
    FGuidIndex.clear();
}

int TGPictureList::GUIDToIdx(const QString &GUID) const { return FGuidIndex.value(GUID, -1); }

QString TGPictureList::IdxToGUID(int Idx) const
{
    if (Idx < 0 || Idx >= Count())
        return QString();
    return FItems[size_t(Idx)]->GUID;
}

TGPictureListItem *TGPictureList::Decoded(int Index)
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    TGPictureListItem *item = FItems[size_t(Index)].get();
    // The flag is set before decoding, so a failure is remembered and later calls return null
    // without decoding again.
    if (!item->DecodeTried) {
        item->DecodeTried = true;
        item->Pic = Decode(item->OriginalStream);
    }
    return item->Pic.isNull() ? nullptr : item;
}

const QImage &TGPictureList::Items(int Index)
{
    TGPictureListItem *item = Decoded(Index);
    return item ? item->Pic : NoPicture();
}

const QImage &TGPictureList::DisableItems(int Index)
{
    TGPictureListItem *item = Decoded(Index);
    // An index with no decoded picture gets the placeholder's grey variant.
    if (!item)
        return Placeholder().Grey;
    // A null DisablePic means the grey has not been made yet; later calls return the cached one.
    if (item->DisablePic.isNull()) {
        // The picture is redrawn as 32-bit ARGB first; that copy replaces it.
        item->Pic = item->Pic.convertToFormat(QImage::Format_ARGB32);
        item->DisablePic = MakeGrey(item->Pic);
    }
    return item->DisablePic;
}

bool TGPictureList::IsDecoded(int Index) { return Decoded(Index) != nullptr; }

TRect TGPictureList::GetPicBounds(int Index)
{
    const QImage &pic = Items(Index);
    return TRect(0, 0, pic.width(), pic.height());
}

QByteArray TGPictureList::GetItemStream(int Index) const
{
    if (Index < 0 || Index >= Count())
        return QByteArray();
    return FItems[size_t(Index)]->OriginalStream;
}

QImage TGPictureList::MakeGrey(const QImage &Source)
{
    if (Source.isNull())
        return QImage();
    QImage grey = Source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = line[x];
            // For the pixel (200, 100, 50, 255), v = 60 + 59 + 5.5 + 0.5 = 125 and alpha = 204 +
            // 0.5, truncated to 204; the min keeps rounding from going past 255.
            const int v = std::min(255, int(0.3 * qRed(p) + 0.59 * qGreen(p) + 0.11 * qBlue(p) + 0.5));
            const int a = int(0.8 * qAlpha(p) + 0.5);
            line[x] = qRgba(v, v, v, a);
        }
    }
    return grey;
}

TRect TGPictureList::DrawDestination(const TRect &R, int Index, TPictureDrawOptions Options)
{
    if (R.IsEmpty())
        return TRect();
    // Without doProp the picture is given all of R.
    if (!(Options & PictureDrawOption(doProp)))
        return R;
    const QImage &pic = Items(Index);
    const int pw = pic.width();
    const int ph = pic.height();
    if (pw <= 0 || ph <= 0)
        return R;
    int w = 0;
    int h = 0;
    // For R of 100 × 50 and a 40 × 40 picture: with doNoZoom it fits, giving 40 × 40 at offset
    // (30, 5). Otherwise f = 50 / 40 = 1.25, and 40 × 1.25 = 50 fits the width, giving 50 × 50 at
    // offset (25, 0).
    if ((Options & PictureDrawOption(doNoZoom)) && pw <= R.Width() && ph <= R.Height()) {
        w = pw;
        h = ph;
    } else {
        // The height ratio is tried first and is replaced by the width ratio when the scaled width
        // would be wider than R.
        double f = double(R.Height()) / ph;
        if (pw * f > R.Width())
            f = double(R.Width()) / pw;
        w = RoundEven(pw * f);
        h = RoundEven(ph * f);
    }
    return TRect::FromSize(TRect::Add(R.Left, (R.Width() - w) / 2), TRect::Add(R.Top, (R.Height() - h) / 2), w, h);
}

void TGPictureList::Draw(QPainter &Canvas, const TRect &R, int Index, TPictureDrawOptions Options)
{
    if (R.IsEmpty())
        return;
    const QImage *image = &Items(Index);
    if (image->isNull())
        return;
    const TRect dest = DrawDestination(R, Index, Options);
    if (dest.IsEmpty())
        return;
    // Greyed either way: the cached variant or the picture through the same matrix.
    if (Options & PictureDrawOption(doDisabled)) {
        const QImage &grey = DisableItems(Index);
        if (!grey.isNull())
            image = &grey;
    }
    Canvas.save();
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (Options & PictureDrawOption(doStreach)) {
        Canvas.drawImage(dest.ToQRect(), *image, image->rect());
    } else {
        // The picture is drawn at its own scale from dest's top-left and cut to dest's size, so
        // doProp without doStreach only places and clips it.
        const QRect source = QRect(0, 0, dest.Width(), dest.Height()) & image->rect();
        Canvas.drawImage(dest.TopLeft(), *image, source);
    }
    Canvas.restore();
}

void TGPictureList::Draw(QPainter &Canvas, const TRect &R, bool Disabled, int Index)
{
    Draw(Canvas, R, Index, Disabled ? PictureDrawOption(doDisabled) : 0);
}

void TGPictureList::Tile(QPainter &Canvas, const TRect &R, int Index)
{
    if (R.IsEmpty())
        return;
    const QImage &image = Items(Index);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return;
    // One fill with the picture as its pattern: a tiny tile over a large map would
    // otherwise take millions of drawing calls.
    Canvas.save();
    // Tiles start at R's top-left corner rather than at the canvas origin.
    Canvas.setBrushOrigin(R.TopLeft());
    Canvas.fillRect(R.ToQRect(), QBrush(image));
    Canvas.restore();
}

void TGPictureList::GetFullGuidList(QStringList &Guids) const
{
    Guids.clear();
    for (const auto &item : FItems)
        Guids << item->GUID;
    Guids.sort();
    Guids.removeDuplicates();
}

qint64 TGPictureList::FullStreamSize() const
{
    qint64 size = 0;
    for (const auto &item : FItems)
        size += item->OriginalStream.size();
    return size;
}

qint64 TGPictureList::WriteToStream(QIODevice &Stream)
{
    qint64 n = StreamIO::WriteBytes(Stream, StoreMark());
    n += StreamIO::WriteUInt32(Stream, FIdCounter);
    n += StreamIO::WriteInt32(Stream, qint32(Count()));
    for (const auto &item : FItems) {
        n += StreamIO::WriteStreamString(Stream, item->GUID);
        n += StreamIO::WriteBytes(Stream, EntryMark);
        n += StreamIO::WriteInt32(Stream, qint32(item->OriginalStream.size()));
        n += StreamIO::WriteBytes(Stream, item->OriginalStream);
    }
    SetChangedAndNotify(false);
    return n;
}

void TGPictureList::TakeContent(TGPictureList &Source)
{
    // Source's GUID map moves with its items, so the indices stay consistent without a rebuild.
    FItems = std::move(Source.FItems);
    FGuidIndex = std::move(Source.FGuidIndex);
    FIdCounter = Source.FIdCounter;
    Source.Clear();
    SetChangedAndNotify(false);
}

qint64 TGPictureList::ReadFromStream(QIODevice &Stream)
{
    bool markOk = false;
    qint64 n = StreamIO::ReadMark(Stream, StoreMark(), markOk);
    // With a wrong mark the current pictures stay as they are; Changed is cleared and the handler
    // fires either way.
    if (markOk) {
        Clear();
        qint32 count = 0;
        n += StreamIO::ReadUInt32(Stream, FIdCounter);
        n += StreamIO::ReadInt32(Stream, count);
        if (count > 0)
            FItems.reserve(size_t(std::min<qint64>(count, StreamIO::BytesLeft(Stream) / MinEntryRecord)));
        // A count beyond the end reads the entries that are there.
        for (qint32 i = 0; i < count && StreamIO::BytesLeft(Stream) > 0; ++i) {
            auto item = std::make_unique<TGPictureListItem>();
            n += StreamIO::ReadStreamString(Stream, item->GUID);
            bool entryOk = false;
            n += StreamIO::ReadMark(Stream, EntryMark, entryOk);
            // An entry whose mark does not match keeps its GUID but no bytes and has HasStream
            // false; it is still added, so the later entries keep their indices.
            if (entryOk) {
                qint32 size = 0;
                n += StreamIO::ReadInt32(Stream, size);
                if (size > 0)
                    n += StreamIO::ReadBytes(Stream, size, item->OriginalStream);
                item->HasStream = true;
            }
            PushItem(std::move(item));
        }
    }
    SetChangedAndNotify(false);
    return n;
}

qint64 TGPictureList::WriteToFile(const QString &FileName)
{
    // The store is first serialised into memory. QSaveFile then replaces the file only on commit,
    // so a failed write leaves the old file in place.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const qint64 n = WriteToStream(buffer);
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EKorvaneError(FileName + QStringLiteral(": ") + file.errorString());
    return n;
}

qint64 TGPictureList::ReadFromFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EKorvaneError(FileName + QStringLiteral(": ") + file.errorString());
    QBuffer buffer;
    // The whole file is read into memory and parsed from a buffer.
    buffer.setData(file.readAll());
    buffer.open(QIODevice::ReadOnly);
    return ReadFromStream(buffer);
}

int TGPictureList::GetEncoderClsid(const QByteArray &MimeType, QByteArray *Format)
{
    const QList<QByteArray> mimes = QImageWriter::supportedMimeTypes();
    // The index is the position in Qt's list of supported writer MIME types, which depends on the
    // installed image plugins.
    const int index = int(mimes.indexOf(MimeType));
    if (index < 0)
        return -1;
    if (Format) {
        const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(MimeType);
        *Format = formats.isEmpty() ? QByteArray() : formats.first();
    }
    return index;
}
