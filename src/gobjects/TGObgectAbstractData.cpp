/*
 * Holds the name-only base of the data objects a map object may carry, and the registry that
 * creates data objects by the class name in their records. A data record is a head with the data
 * mark and the class name, followed by the name as a length-prefixed ANSI byte string. Changes are
 * passed up to the carrying object through DoDataChange.
 */
#include "gobjects/TGObgectAbstractData.h"

#include "core/AnsiCodec.h"
#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "gobjects/GRecordFactory.h"
#include "gobjects/GStreamFrame.h"
#include "gobjects/TAbstractGObject.h"

#include <QIODevice>

namespace {

using TRegistry = TGClassRegistry<TGObgectAbstractData, TAbstractGObject>;

TRegistry &Registry()
{
    // The registry is built on its first use, so static registrars in other source files can
    // register whatever order they start in. It is never freed, so it stays usable during static
    // destruction. The base class is always registered first.
    static TRegistry *registry = [] {
        auto *r = new TRegistry;
        r->Register({TGObgectAbstractData::StaticClassName(),
                     [](TAbstractGObject *p) { return std::make_unique<TGObgectAbstractData>(p); }});
        return r;
    }();
    return *registry;
}

} // namespace

TGObgectAbstractData::TGObgectAbstractData(TAbstractGObject *AParent) : FParent(AParent) {}

TGObgectAbstractData::~TGObgectAbstractData() = default;

void TGObgectAbstractData::SetName(const QString &Value)
{
    FName = Value;
    // Changed runs even when the name stays the same.
    Changed();
}

void TGObgectAbstractData::Changed()
{
    // A data object with no carrier changes without telling anyone.
    if (FParent)
        FParent->DoDataChange();
}

qint64 TGObgectAbstractData::WriteToStream(QIODevice &Stream)
{
    qint64 n = GStreamFrame::WriteHead(Stream, GStreamFrame::DataMark(), ClassName());
    const QByteArray name = AnsiCodec::ToAnsi(FName);
    // The length counts the ANSI bytes, not the characters of the QString.
    n += StreamIO::WriteInt32(Stream, qint32(name.size()));
    n += StreamIO::WriteBytes(Stream, name);
    return n;
}

qint64 TGObgectAbstractData::ReadFromStream(QIODevice &Stream)
{
    bool markOk = false;
    qint64 n = GStreamFrame::ReadMark(Stream, GStreamFrame::DataMark(), markOk);
    if (!markOk)
        throw EKorvaneError(GStreamFrame::BadMarkMessage(ClassName()));
    QByteArray nameBytes;
    n += GStreamFrame::ReadClassName(Stream, nameBytes);
    // A record of another class is refused, with a message that names both classes.
    if (!GStreamFrame::SameClassName(nameBytes, ClassName()))
        throw EKorvaneError(
            GStreamFrame::ClassMismatchMessage(GStreamFrame::ClassNameFromAnsi(nameBytes), ClassName()));
    qint32 len = 0;
    n += StreamIO::ReadInt32(Stream, len);
    QByteArray name;
    // A length of zero or below reads no bytes and leaves the name empty.
    if (len > 0) {
        // A length past the end is a damaged record, not a request for memory.
        if (len > StreamIO::BytesLeft(Stream))
            throw EKorvaneError(GStreamFrame::BadMarkMessage(ClassName()));
        n += StreamIO::ReadBytes(Stream, len, name);
    }
    FName = AnsiCodec::FromAnsi(name);
    return n;
}

// A name that is already registered keeps its first class; the registry lookup ignores case.
void TGObgectAbstractData::RegisterClass(TGObjectDataClass AClass) { Registry().Register(std::move(AClass)); }

const TGObgectAbstractData::TGObjectDataClass *TGObgectAbstractData::FindClass(const QString &AClassName)
{
    return Registry().Find(AClassName);
}

QStringList TGObgectAbstractData::RegisteredClassNames() { return Registry().Names(); }

QByteArray TGObgectAbstractData::ClassNameOfStream(QIODevice &Stream)
{
    // Reads the class name of the next data record through PeekClassName.
    return GStreamFrame::PeekClassName(Stream, GStreamFrame::DataMark(), StaticClassName());
}

// The class is picked by the name in the record and built through its registry function. btRd
// receives the bytes read.
std::unique_ptr<TGObgectAbstractData> TGObgectAbstractData::CreateFromStreeam(QIODevice &Stream,
                                                                              TAbstractGObject *AParent,
                                                                              qint64 &btRd)
{
    // No blank before "не": the message has always read so.
    return GStreamFrame::CreateFromRecord(Stream, GStreamFrame::DataMark(), StaticClassName(), Registry(), AParent,
                                          QStringLiteral("не зарегистрирован."), btRd);
}
