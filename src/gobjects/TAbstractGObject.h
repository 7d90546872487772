#pragma once
#include "gobjects/TGClassRegistry.h"
#include "gobjects/TGInput.h"
#include "gobjects/TGObjectStates.h"
#include "gobjects/TRect.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <memory>
#include <typeinfo>

class QFont;
class TFont;
class QIODevice;
class QPainter;
class TStreamReader;
class TStreamWriter;
class TGObgectAbstractData;
class TGObjectList;
class TGPictureList;

// Declares the class name a map object class writes into its records. Put it first
// in the class body of every concrete object or data class.
#define KORVANE_GCLASS(Name)                                                  \
public:                                                                       \
    static QString StaticClassName() { return QStringLiteral(#Name); }       \
    QString ClassName() const override { return StaticClassName(); }         \
                                                                              \
private:

// The same for a class whose record is written and read by WriteFields / ReadFields
// (it extends those, never WriteToStream / ReadFromStream, which this declares): its
// stream operations write and read the record down to its own level, as a qualified
// call of a base's operation does for that base, and lists stream it through their
// own writer and reader.
#define KORVANE_GCLASS_FIELDS(Name)                                                         \
    KORVANE_GCLASS(Name)                                                                    \
public:                                                                                     \
    qint64 WriteToStream(QIODevice &Stream) override                                        \
    {                                                                                       \
        return WriteThrough(Stream, [](TAbstractGObject *self, TStreamWriter &out) {        \
            return static_cast<Name *>(self)->Name::WriteFields(out);                       \
        });                                                                                 \
    }                                                                                       \
    qint64 ReadFromStream(QIODevice &Stream) override                                       \
    {                                                                                       \
        return ReadThrough(Stream, [](TAbstractGObject *self, TStreamReader &in) {          \
            return static_cast<Name *>(self)->Name::ReadFields(in);                         \
        });                                                                                 \
    }                                                                                       \
                                                                                            \
protected:                                                                                  \
    const std::type_info &FieldsRecordType() const override { return typeid(Name); }       \
                                                                                            \
private:

// Base of every item drawn on a map. Coordinates are integer map pixels; an object
// reports its position (top-left reference point) and its bounds (all it paints,
// selection handles included). The operations without base behaviour (position,
// bounds, painting, mouse) do nothing here so that a record of this bare class can
// still be read and shown as nothing.
class TAbstractGObject
{
public:
    using TGObjectClass = TGClassRegistry<TAbstractGObject, TGObjectList>::TClass;

    explicit TAbstractGObject(TGObjectList *AParent = nullptr);
    virtual ~TAbstractGObject();
    TAbstractGObject(const TAbstractGObject &) = delete;
    TAbstractGObject &operator=(const TAbstractGObject &) = delete;

    static QString StaticClassName() { return QStringLiteral("TAbstractGObject"); }
    virtual QString ClassName() const { return StaticClassName(); }

    // --- properties ---
    TGObjectList *Parent() const { return FParent; }
    void SetParent(TGObjectList *AParent) { FParent = AParent; }
    TGObjectStates States() const { return FStates; }
    QPoint Position() const { return GetPosition(); }
    TGObgectAbstractData *DataObject() const { return FDataObject.get(); }
    // Frees the data object held so far, takes this one, makes itself its parent and
    // calls DoDataChange.
    void SetDataObject(std::unique_ptr<TGObgectAbstractData> Value);
    // Detaches the data object without freeing it.
    std::unique_ptr<TGObgectAbstractData> ExtractDataObject();
    QString Menu() const { return FMenu; }
    void SetMenu(const QString &Value) { FMenu = Value; }
    qint32 GroupID() const { return FGroupId; }
    void SetGroupID(qint32 Value);
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value);
    QString Link() const { return FLink; }
    void SetLink(const QString &Value);

    // --- virtual operations, in the order of the original's slots ---
    virtual QPoint GetPosition() const;
    // Moves the object so that its position becomes Value, then BoundsChanged.
    virtual void SetPosition(const QPoint &Value);
    // Stores the set and, when it differs, calls StatesChanged with the old one.
    virtual void SetStates(TGObjectStates Value);
    virtual void StatesChanged(TGObjectStates OldStates);
    virtual void NotifyReserved1();
    virtual void NotifyReserved2();
    // First carries the old position or the old bounds; receivers use OldBounds.
    virtual void BoundsChanged(const TRect &First, const TRect &OldBounds);
    virtual void DoDataChange();
    virtual void OnPicDelete(TGPictureList *APicList, int Index);
    virtual void Invalidate();
    virtual qint64 WriteToStream(QIODevice &Stream);
    virtual qint64 ReadFromStream(QIODevice &Stream);
    virtual TRect GetBoundsRect();
    virtual bool ObjectInRect(const TRect &ARect);
    virtual bool PtInObject(const QPoint &Pt);
    virtual bool CanResize() const;
    virtual TCursor GetCursor(TShiftState Shift, int X, int Y);
    // Paints the object so that its position lands on TopLeft.
    virtual void PaintTo(QPainter &ACanvas, const QPoint &TopLeft);
    // Text measured on a small shared canvas; 0 without a font.
    virtual int TextRHeight(const QString &AText, const QFont *Font);
    virtual int TextRWidth(const QString &AText, const QFont *Font);
    // The same for the program's font record.
    int TextRHeight(const QString &AText, const TFont *Font);
    int TextRWidth(const QString &AText, const TFont *Font);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseEnter();
    virtual void MouseLeave();
    // Snapshot of the object's own record; CancelEdit reads it back.
    virtual void StartEdit();
    virtual void CancelEdit();

    // --- non-virtual ---
    void Paint(QPainter &ACanvas);
    // The bounds where they land when the object is painted at pt.
    TRect GetOffsetRect(const QPoint &pt);

    // --- class registry ---
    static void RegisterClass(TGObjectClass AClass);
    template <class T>
    static void RegisterClass()
    {
        RegisterClass(TGObjectClass{T::StaticClassName(),
                                    [](TGObjectList *p) { return std::unique_ptr<TAbstractGObject>(new T(p)); }});
    }
    static const TGObjectClass *FindClass(const QString &AClassName);
    static QStringList RegisteredClassNames();
    // Class name of the record at the stream position (the stream is left where it
    // was); the bytes in place of the mark when no record starts there.
    static QByteArray ClassNameOfStream(QIODevice &Stream);
    // Constructs the class the record names and reads the whole record into it.
    static std::unique_ptr<TAbstractGObject> CreateFromStreeam(QIODevice &Stream, TGObjectList *AParent,
                                                               qint64 &btRd);

protected:
    // The list writes records with empty states without telling anyone, and streams
    // records through its own writer and reader.
    friend class TGObjectList;

    // The whole record through one writer / reader, nested data record included: the
    // base fields here, then what each class appends; each returns the bytes it
    // processed. The stream operations of the base write and read its own part.
    virtual qint64 WriteFields(TStreamWriter &Out);
    virtual qint64 ReadFields(TStreamReader &In);
    // A record part (one class's WriteFields / ReadFields, called qualified) through
    // a writer / reader of its own over Stream.
    using TFieldsWrite = qint64 (*)(TAbstractGObject *Self, TStreamWriter &Out);
    using TFieldsRead = qint64 (*)(TAbstractGObject *Self, TStreamReader &In);
    qint64 WriteThrough(QIODevice &Stream, TFieldsWrite Fields);
    qint64 ReadThrough(QIODevice &Stream, TFieldsRead Fields);
    // The class whose WriteFields / ReadFields alone make up the record; an object of
    // another dynamic class (one that extends WriteToStream itself) is streamed
    // through its WriteToStream / ReadFromStream.
    virtual const std::type_info &FieldsRecordType() const { return typeid(TAbstractGObject); }
    // Stores a setting that changes only the look and repaints when it changed.
    template <class T>
    void StoreRepaint(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Invalidate();
    }
    // Stores a setting that can move the bounds: repaints and reports the old bounds.
    template <class T>
    void StoreResize(T &Field, const T &Value)
    {
        if (Field == Value)
            return;
        const TRect old = GetBoundsRect();
        Field = Value;
        Invalidate();
        BoundsChanged(old, old);
    }

    TGObjectStates FStates;
    qint32 FGroupId = 0;
    std::unique_ptr<TGObgectAbstractData> FDataObject;
    TGObjectList *FParent = nullptr;
    std::unique_ptr<QByteArray> FEditBuf;
    QString FMenu;
    QString FHint;
    QString FLink;

private:
    // For the list: the record through its writer / reader, by the fields when they
    // make up the whole record, else through the device.
    qint64 WriteRecord(TStreamWriter &Out);
    qint64 ReadRecord(TStreamReader &In);
    static std::unique_ptr<TAbstractGObject> CreateFromReader(TStreamReader &In, TGObjectList *AParent,
                                                              qint64 &btRd);
};

// Registers T in the object class registry from a static object in T's source file.
template <class T>
struct TGObjectClassRegistrar
{
    TGObjectClassRegistrar() { TAbstractGObject::RegisterClass<T>(); }
};
