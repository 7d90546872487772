#pragma once
#include "gobjects/TRect.h"

#include <QByteArray>
#include <QImage>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
struct TGPictureListItem;

enum TPictureDrawOption { doDisabled = 0, doStreach = 1, doProp = 2, doNoZoom = 3 };
using TPictureDrawOptions = quint32;
constexpr TPictureDrawOptions PictureDrawOption(TPictureDrawOption o) { return 1u << int(o); }
constexpr TPictureDrawOptions operator|(TPictureDrawOption a, TPictureDrawOption b)
{
    return PictureDrawOption(a) | PictureDrawOption(b);
}
constexpr TPictureDrawOptions operator|(TPictureDrawOptions a, TPictureDrawOption b) { return a | PictureDrawOption(b); }

// The store of every picture the maps of a project use. Pictures keep the bytes of the
// file they came from and are identified by a braced GUID text; they are decoded on
// first use. Index -1 (and a picture that does not decode) shows the placeholder.
class TGPictureList
{
public:
    using TNotifyEvent = std::function<void(TGPictureList *Sender)>;

    TGPictureList();
    ~TGPictureList();
    TGPictureList(const TGPictureList &) = delete;
    TGPictureList &operator=(const TGPictureList &) = delete;

    // The bytes a store stream (and a *.kpics file) starts with.
    static const QByteArray &StoreMark();

    // The process-wide store.
    static TGPictureList &Global();
    // The picture shown for a missing one.
    static const QImage &NoPicture();

    int Count() const { return int(FItems.size()); }
    quint32 IdCounter() const { return FIdCounter; }
    bool Changed() const { return FChanged; }
    const TNotifyEvent &OnChangeState() const { return FOnStateChange; }
    void SetOnChangeState(TNotifyEvent handler) { FOnStateChange = std::move(handler); }

    // Adds a file under a new GUID and decodes it; throws EKorvaneError when the file
    // cannot be read. Returns the new index.
    int Add(const QString &FileName);
    // Adds the bytes (not decoded yet) under Guid, or a new GUID when Guid is empty.
    // Returns -1 and adds nothing when the store already holds Guid.
    int AddOriginalStream(const QByteArray &Bytes, const QString &Guid = QString());
    // The whole of Stream, from its start.
    int AddOriginalStream(QIODevice &Stream, const QString &Guid = QString());
    // Tells every icon (OnPicDelete), then removes the entry. Callers then make the
    // picture users look their indices up again (TGPictureUser::InvalidateAll).
    void Delete(int Index);
    void Clear();

    int GUIDToIdx(const QString &GUID) const;
    QString IdxToGUID(int Idx) const;

    // The decoded picture; the placeholder for a negative or unknown index or a
    // picture that does not decode.
    const QImage &Items(int Index);
    // The greyed variant of the same picture; null when it cannot be made.
    const QImage &DisableItems(int Index);
    TRect GetPicBounds(int Index);
    QByteArray GetItemStream(int Index) const;
    // Whether the entry's bytes decoded (false for the placeholder cases).
    bool IsDecoded(int Index);

    void Draw(QPainter &Canvas, const TRect &R, int Index, TPictureDrawOptions Options);
    // Picture Index with its top-left at R's top-left, clipped to R; greyed when Disabled.
    void Draw(QPainter &Canvas, const TRect &R, bool Disabled, int Index);
    // Where Draw puts the picture for these options (empty when R is).
    TRect DrawDestination(const TRect &R, int Index, TPictureDrawOptions Options);
    void Tile(QPainter &Canvas, const TRect &R, int Index);

    // Sorted GUIDs without duplicates.
    void GetFullGuidList(QStringList &Guids) const;
    qint64 FullStreamSize() const;

    // Takes Source's pictures and counter in place of its own, as reading Source's
    // stream would (Changed cleared, OnChangeState fired); Source is left empty.
    void TakeContent(TGPictureList &Source);

    qint64 WriteToStream(QIODevice &Stream);
    qint64 ReadFromStream(QIODevice &Stream);
    qint64 WriteToFile(const QString &FileName);
    qint64 ReadFromFile(const QString &FileName);

    // Index of the image writer for a MIME type ("image/png") and its format name,
    // or -1 when there is none.
    static int GetEncoderClsid(const QByteArray &MimeType, QByteArray *Format = nullptr);

    // The grey colour matrix: R, G, B each 0.3 R + 0.59 G + 0.11 B, alpha × 0.8.
    static QImage MakeGrey(const QImage &Source);

private:
    int Append(std::unique_ptr<TGPictureListItem> Item);
    TGPictureListItem *Decoded(int Index);
    void SetChangedAndNotify(bool changed);
    void PushItem(std::unique_ptr<TGPictureListItem> Item);
    void RebuildGuidIndex();

    std::vector<std::unique_ptr<TGPictureListItem>> FItems;
    // GUID → first index holding it: every icon of every map read looks its picture
    // up by GUID.
    QHash<QString, int> FGuidIndex;
    quint32 FIdCounter = 1;
    bool FChanged = false;
    TNotifyEvent FOnStateChange;
};
