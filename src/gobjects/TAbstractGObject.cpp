/*
 * Implements the base map object: its properties, state changes passed on to the parent list,
 * streaming of the fields every record shares, edit snapshots and the process-wide class registry.
 * A record holds the object mark, the class name, the menu, group, hint and link, the state bits
 * and a data flag, followed by a nested data record when the flag is 1. WriteToStream and
 * ReadFromStream wrap WriteFields and ReadFields in a writer or reader of their own. WriteRecord
 * and ReadRecord let a list use its own writer or reader when the fields make up the whole record.
 * The registry fills itself with the standard classes on first use, and CreateFromReader and
 * CreateFromStreeam pick the class by the name in the record before reading it.
 */
#include "gobjects/TAbstractGObject.h"

#include "core/AnsiCodec.h"
#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "core/TStreamReader.h"
#include "core/TStreamWriter.h"
#include "gobjects/GRecordFactory.h"
#include "gobjects/GStreamFrame.h"
#include "gobjects/TGObgectAbstractData.h"
#include "gobjects/ShapeClasses.h"
#include "gobjects/TFont.h"
#include "gobjects/TGPolyLine.h"
#include "gobjects/TGObjectList.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>

namespace {

using TRegistry = TGClassRegistry<TAbstractGObject, TGObjectList>;

TRegistry &Registry()
{
    // The map object classes are registered when the registry is first used, so that
    // a program reading maps finds every class whether or not it names them itself.
    // The registering below comes back here; the flag keeps that from recursing.
    static TRegistry registry;
    static bool standardRegistered = false;
    if (!standardRegistered) {
        standardRegistered = true;
        // The bare base class is registered too, so a record naming TAbstractGObject reads back as
        // an object that draws nothing.
        registry.Register({TAbstractGObject::StaticClassName(),
                           [](TGObjectList *p) { return std::make_unique<TAbstractGObject>(p); }});
        RegisterLineClasses();
        RegisterShapeClasses();
    }
    return registry;
}

// The shared 2 × 2 canvas that text is measured on.
const QImage &MeasureCanvas()
{
    // Only the paint device matters to QFontMetrics; its pixels are never drawn or read here.
    static const QImage canvas(2, 2, QImage::Format_ARGB32_Premultiplied);
    return canvas;
}

} // namespace

TAbstractGObject::TAbstractGObject(TGObjectList *AParent) : FParent(AParent) {}

TAbstractGObject::~TAbstractGObject()
{
    // An editor list hears of the deselection before the object goes.
    SetStates(TGObjectStates());
    // The data object is freed here in the body, before any member is destroyed.
    FDataObject.reset();
}

// The move assignment frees the old data object. DoDataChange runs even when Value is null, so
// clearing counts as a change.
void TAbstractGObject::SetDataObject(std::unique_ptr<TGObgectAbstractData> Value)
{
    FDataObject = std::move(Value);
    if (FDataObject)
        FDataObject->SetParent(this);
    DoDataChange();
}

// Afterwards FDataObject is null, so DataObject returns null; no DoDataChange is called.
std::unique_ptr<TGObgectAbstractData> TAbstractGObject::ExtractDataObject()
{
    if (FDataObject)
        FDataObject->SetParent(nullptr);
    return std::move(FDataObject);
}

void TAbstractGObject::SetGroupID(qint32 Value)
{
    if (FGroupId != Value)
        FGroupId = Value;
}

void TAbstractGObject::SetHint(const QString &Value)
{
    if (FHint != Value)
        FHint = Value;
}

void TAbstractGObject::SetLink(const QString &Value)
{
    if (FLink != Value)
        FLink = Value;
}

// The bare object has no position: it reports (0, 0), and moving it does nothing.
QPoint TAbstractGObject::GetPosition() const { return QPoint(); }

void TAbstractGObject::SetPosition(const QPoint &) {}

// FStates is stored before StatesChanged runs, so receivers read the new set through States() and
// get the old one as the argument.
void TAbstractGObject::SetStates(TGObjectStates Value)
{
    const TGObjectStates old = FStates;
    FStates = Value;
    if (old != Value)
        StatesChanged(old);
}

// The base only forwards to the owning list; an object without a parent notifies nobody.
void TAbstractGObject::StatesChanged(TGObjectStates OldStates)
{
    if (FParent)
        FParent->StatesChanged(this, OldStates);
}

void TAbstractGObject::NotifyReserved1()
{
    if (FParent)
        FParent->NotifyReserved1(this);
}

void TAbstractGObject::NotifyReserved2()
{
    if (FParent)
        FParent->NotifyReserved2(this);
}

void TAbstractGObject::BoundsChanged(const TRect &First, const TRect &OldBounds)
{
    if (FParent)
        FParent->BoundsChanged(this, First, OldBounds);
}

void TAbstractGObject::DoDataChange() {}

void TAbstractGObject::OnPicDelete(TGPictureList *, int) {}

// This goes through SetStates, so the parent hears of it only when goNeedRepaint was not already
// set.
void TAbstractGObject::Invalidate() { SetStates(FStates + goNeedRepaint); }

// The qualified call writes only this class's fields, even where a derived class overrides
// WriteFields.
qint64 TAbstractGObject::WriteToStream(QIODevice &Stream)
{
    return WriteThrough(Stream, [](TAbstractGObject *self, TStreamWriter &out) {
        return self->TAbstractGObject::WriteFields(out);
    });
}

qint64 TAbstractGObject::WriteThrough(QIODevice &Stream, TFieldsWrite Fields)
{
    TStreamWriter out(Stream);
    return Fields(this, out);
}

// Field order: mark, class name, menu, group id, hint, link, state bits, data flag (1 or 0), then
// the data record. The data record is written to the device directly rather than through Out, and
// Out resumes after it.
qint64 TAbstractGObject::WriteFields(TStreamWriter &Out)
{
    qint64 n = Out.Literal(GStreamFrame::ObjectMarkText);
    n += GStreamFrame::WriteClassName(Out, ClassName());
    n += Out.String(FMenu);
    n += Out.Int32(FGroupId);
    n += Out.String(FHint);
    n += Out.String(FLink);
    n += Out.UInt32(FStates.Bits());
    n += Out.Int32(FDataObject ? 1 : 0);
    if (FDataObject) {
        n += FDataObject->WriteToStream(Out.Device());
        Out.Resume();
    }
    return n;
}

qint64 TAbstractGObject::ReadFromStream(QIODevice &Stream)
{
    return ReadThrough(Stream, [](TAbstractGObject *self, TStreamReader &in) {
        return self->TAbstractGObject::ReadFields(in);
    });
}

qint64 TAbstractGObject::ReadThrough(QIODevice &Stream, TFieldsRead Fields)
{
    TStreamReader in(Stream);
    return Fields(this, in);
}

// Reads in the order WriteFields writes. The class name is checked only after menu, group, hint
// and link are read, so a mismatch throws with those fields already overwritten.
qint64 TAbstractGObject::ReadFields(TStreamReader &In)
{
    const TGObjectStates oldStates = FStates;
    const qint64 from = In.Consumed();
    qint32 hasData = 0;
    bool markOk = false;
    In.Mark(GStreamFrame::ObjectMarkText, markOk);
    if (!markOk)
        throw EKorvaneError(GStreamFrame::BadMarkMessage(ClassName()));
    QByteArray copy;
    const QByteArrayView nameBytes = GStreamFrame::ReadClassName(In, copy);
    In.String(FMenu);
    In.Int32(FGroupId);
    In.String(FHint);
    In.String(FLink);
    if (!GStreamFrame::SameClassName(nameBytes, ClassName()))
        throw EKorvaneError(
            GStreamFrame::ClassMismatchMessage(GStreamFrame::ClassNameFromAnsi(nameBytes.toByteArray()), ClassName()));
    // A record cut short is damaged data, not an object of empty fields.
    quint32 bits = 0;
    const qint64 stateBytes = In.UInt32(bits);
    // Both reads report their bytes; fewer than 4 + 4 means the stream ended inside them.
    if (stateBytes + In.Int32(hasData) < 8)
        throw EKorvaneError(GStreamFrame::BadMarkMessage(ClassName()));
    // The bits are stored directly rather than through SetStates, so one notification at the end
    // covers the whole read.
    FStates = TGObjectStates::FromBits(bits);
    // n counts from the mark through the data flag; the nested record's bytes are added below.
    qint64 n = In.Consumed() - from;
    // A flag of 0 or below counts as no data object.
    if (hasData > 0) {
        qint64 btRd = 0;
        std::unique_ptr<TGObgectAbstractData> data = TGObgectAbstractData::CreateFromStreeam(In.Device(), this, btRd);
        In.Resume();
        n += btRd;
        SetDataObject(std::move(data));
    } else if (FDataObject) {
        // The record has no data object: a cancelled edit drops one attached since.
        SetDataObject(nullptr);
    }
    // This runs after the data object is in place, and only when the bits differ from those before
    // the read.
    if (FStates != oldStates)
        StatesChanged(oldStates);
    return n;
}

// typeid(*this) is the dynamic class. When it is the class FieldsRecordType names, the virtual
// WriteFields covers the whole record through Out. Otherwise some class extends WriteToStream, so
// the record goes through Out's device and Out resumes after it.
qint64 TAbstractGObject::WriteRecord(TStreamWriter &Out)
{
    if (FieldsRecordType() == typeid(*this))
        return WriteFields(Out);
    const qint64 n = WriteToStream(Out.Device());
    Out.Resume();
    return n;
}

qint64 TAbstractGObject::ReadRecord(TStreamReader &In)
{
    if (FieldsRecordType() == typeid(*this))
        return ReadFields(In);
    const qint64 n = ReadFromStream(In.Device());
    In.Resume();
    return n;
}

TRect TAbstractGObject::GetBoundsRect() { return TRect(); }

bool TAbstractGObject::ObjectInRect(const TRect &ARect)
{
    const TRect b = GetBoundsRect();
    return ARect.Contains(b.TopLeft()) && ARect.Contains(b.BottomRight());
}

bool TAbstractGObject::PtInObject(const QPoint &Pt) { return GetBoundsRect().Contains(Pt); }

bool TAbstractGObject::CanResize() const { return false; }

TCursor TAbstractGObject::GetCursor(TShiftState, int, int) { return crDefault; }

void TAbstractGObject::PaintTo(QPainter &, const QPoint &) {}

// The height comes from the font alone: the line height QFontMetrics gives on the shared canvas.
int TAbstractGObject::TextRHeight(const QString &, const QFont *Font)
{
    if (!Font)
        return 0;
    return QFontMetrics(*Font, &MeasureCanvas()).height();
}

int TAbstractGObject::TextRWidth(const QString &AText, const QFont *Font)
{
    if (!Font)
        return 0;
    return QFontMetrics(*Font, &MeasureCanvas()).horizontalAdvance(AText);
}

int TAbstractGObject::TextRHeight(const QString &AText, const TFont *Font)
{
    if (!Font)
        return 0;
    // This measures through the virtual QFont overload, so an override of it applies here too.
    const QFont font = Font->ToQFont();
    return TextRHeight(AText, &font);
}

int TAbstractGObject::TextRWidth(const QString &AText, const TFont *Font)
{
    if (!Font)
        return 0;
    const QFont font = Font->ToQFont();
    return TextRWidth(AText, &font);
}

void TAbstractGObject::MouseDown(TMouseButton, TShiftState, int, int) {}

void TAbstractGObject::MouseMove(TShiftState, int, int) {}

void TAbstractGObject::MouseUp(TMouseButton, TShiftState, int, int) {}

void TAbstractGObject::MouseEnter() { SetStates(FStates + goMouseOwer); }

// Both flags go in one SetStates call, so the parent hears at most one change.
void TAbstractGObject::MouseLeave() { SetStates(FStates - goHot - goMouseOwer); }

// A second call while editing keeps the first snapshot. WriteToStream is virtual, so the snapshot
// holds the dynamic class's whole record. goEditing is set only after the snapshot, so the saved
// bits lack it.
void TAbstractGObject::StartEdit()
{
    if (FStates.Contains(goEditing))
        return;
    auto snapshot = std::make_unique<QByteArray>();
    QBuffer buffer(snapshot.get());
    buffer.open(QIODevice::WriteOnly);
    WriteToStream(buffer);
    buffer.close();
    FEditBuf = std::move(snapshot);
    SetStates(FStates + goEditing);
}

// The snapshot is moved out first, so a second CancelEdit has nothing to read. Reading it back
// restores the saved fields and bits (without goEditing) and drops a data object attached since.
// The final SetStates then only matters when there was no snapshot.
void TAbstractGObject::CancelEdit()
{
    if (FEditBuf) {
        std::unique_ptr<QByteArray> snapshot = std::move(FEditBuf);
        QBuffer buffer(snapshot.get());
        buffer.open(QIODevice::ReadOnly);
        ReadFromStream(buffer);
    }
    SetStates(FStates - goEditing);
}

void TAbstractGObject::Paint(QPainter &ACanvas) { PaintTo(ACanvas, GetPosition()); }

// The bounds shift by pt minus the position. An object at (100, 40) painted at (110, 50) has its
// bounds moved by (10, 10).
TRect TAbstractGObject::GetOffsetRect(const QPoint &pt)
{
    const QPoint pos = GetPosition();
    return GetBoundsRect().Offset(TRect::Sub(pt.x(), pos.x()), TRect::Sub(pt.y(), pos.y()));
}

void TAbstractGObject::RegisterClass(TGObjectClass AClass) { Registry().Register(std::move(AClass)); }

const TAbstractGObject::TGObjectClass *TAbstractGObject::FindClass(const QString &AClassName)
{
    return Registry().Find(AClassName);
}

QStringList TAbstractGObject::RegisteredClassNames() { return Registry().Names(); }

QByteArray TAbstractGObject::ClassNameOfStream(QIODevice &Stream)
{
    return GStreamFrame::PeekClassName(Stream, GStreamFrame::ObjectMark(), StaticClassName());
}

// The class name is peeked, not consumed, so ReadRecord reads the record from its mark. The text
// passed is what RecordClass reports for a name the registry lacks.
std::unique_ptr<TAbstractGObject> TAbstractGObject::CreateFromReader(TStreamReader &In, TGObjectList *AParent,
                                                                     qint64 &btRd)
{
    QByteArray copy;
    const QByteArrayView nameBytes =
        GStreamFrame::PeekClassName(In, GStreamFrame::ObjectMarkText, StaticClassName(), copy);
    std::unique_ptr<TAbstractGObject> obj =
        GStreamFrame::RecordClass(nameBytes, Registry(), QStringLiteral(" не зарегистрирован.")).Create(AParent);
    btRd = obj->ReadRecord(In);
    return obj;
}

// The same work straight on a device, with no reader of the caller's.
std::unique_ptr<TAbstractGObject> TAbstractGObject::CreateFromStreeam(QIODevice &Stream, TGObjectList *AParent,
                                                                      qint64 &btRd)
{
    return GStreamFrame::CreateFromRecord(Stream, GStreamFrame::ObjectMark(), StaticClassName(), Registry(), AParent,
                                          QStringLiteral(" не зарегистрирован."), btRd);
}
