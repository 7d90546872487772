#include "project/TProject.h"

#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "core/TValueList.h"
#include "editor/TGEditorTypes.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGPictureUser.h"
#include "project/BlockRead.h"
#include "project/TMenuHost.h"
#include "project/TProjectMapData.h"

#include <QBuffer>
#include <QDir>
#include <QIODevice>
#include <QStandardPaths>

namespace {

const QString kOwner = QStringLiteral("TProject");
// The project file keeps its maps without the editor's selection and hover states.
constexpr TGObjEditorStreamWriteFlags kMapWriteFlags = gswfNoWriteObjStates;
// The smallest map stream: a BMP file header and an empty object list.
constexpr qint64 kMinMapBytes = 14 + 28 + 4;

} // namespace

TProject::TProject() : TProject(TGPictureList::Global()) {}

TProject::TProject(TGPictureList &Pictures)
    : FPictures(&Pictures), FShablon(std::make_unique<TGObjectList>()), FMenuHost(std::make_unique<TMenuHost>()),
      FColSets(std::make_unique<TValueList>()), FBackUpFolder(DefaultBackUpFolder()), FMapFactory(TProjectMapData::Create)
{
}

TProject::TProject(std::unique_ptr<TGPictureList> OwnPictures, const TProject &Current)
    : TProject(*OwnPictures)
{
    FOwnPictures = std::move(OwnPictures);
    FMapFactory = Current.FMapFactory;
    FBackUpOnSave = Current.FBackUpOnSave;
    FBackUpDelOld = Current.FBackUpDelOld;
    FBackUpFolder = Current.FBackUpFolder;
    FProjectComment = Current.FProjectComment;
}

TProject::~TProject() = default;

const QByteArray &TProject::Magic()
{
    static const QByteArray magic("NetMap bin data file");
    return magic;
}

QString TProject::DefaultBackUpFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QStringLiteral("Halvo/korvane/korvane map backup/");
}

QString TProject::NotAProjectMessage()
{
    return QStringLiteral("Файл не является проектом Korvane");
}

void TProject::SetMapFactory(TMapFactory Factory)
{
    FMapFactory = std::move(Factory);
}

std::unique_ptr<TProjectMap> TProject::CreateMap() const
{
    if (!FMapFactory)
        throw EKorvaneError(QStringLiteral("Схемы проекта некому прочитать."));
    return FMapFactory();
}

int TProject::AddMap(std::unique_ptr<TProjectMap> Map)
{
    FMaps.push_back(std::move(Map));
    return MapCount() - 1;
}

std::unique_ptr<TProjectMap> TProject::ExtractMap(int Index)
{
    std::unique_ptr<TProjectMap> map = std::move(FMaps.at(Index));
    FMaps.erase(FMaps.begin() + Index);
    return map;
}

void TProject::ClearMaps()
{
    // The last first, as the window frees its editors.
    while (!FMaps.empty())
        FMaps.pop_back();
}

void TProject::NewProject()
{
    ClearMaps();
    FShablon->Clear();
    FPictures->Clear();
    AddMap(CreateMap());
    FBackUpOnSave = true;
    FBackUpFolder = DefaultBackUpFolder();
    FBackUpDelOld = 1;
    FServerBinding = false;
    FServerAdress.clear();
    FServerLogin.clear();
}

qint64 TProject::StreamSizeHint() const
{
    // Per picture: its GUID as a stream string, the entry mark and the length.
    constexpr qint64 kPictureEntryBytes = 128;
    constexpr qint64 kSlack = 1024 * 1024;
    const qint64 pictures = FPictures->FullStreamSize() + FPictures->Count() * kPictureEntryBytes + 64;
    return pictures + FStreamSizeWithoutPictures + FStreamSizeWithoutPictures / 4 + kSlack;
}

qint64 TProject::WriteBlocks(QIODevice &Stream)
{
    qint64 n = StreamIO::WriteBytes(Stream, Magic());
    const qint64 pictures = FPictures->WriteToStream(Stream);
    n += pictures;
    n += FShablon->WriteToStream(Stream, true);
    n += StreamIO::WriteInt32(Stream, qint32(FMaps.size()));
    for (const auto &map : FMaps)
        n += map->WriteToStream(Stream, kMapWriteFlags);
    n += FMenuHost->WriteToStream(Stream);
    n += FTreeStructs.WriteToStream(Stream);
    n += FColSets->WriteToStream(Stream);
    n += StreamIO::WriteBool(Stream, FServerBinding);
    n += StreamIO::WriteStreamString(Stream, FServerAdress);
    n += StreamIO::WriteStreamString(Stream, FServerLogin);
    n += StreamIO::WriteBool(Stream, FBackUpOnSave);
    n += StreamIO::WriteUInt32(Stream, FBackUpDelOld);
    n += StreamIO::WriteStreamString(Stream, FBackUpFolder);
    n += StreamIO::WriteStreamString(Stream, FProjectComment);
    FStreamSizeWithoutPictures = n - pictures + 1;
    return n;
}

qint64 TProject::WriteToStream(QIODevice &Stream)
{
    const qint64 n = WriteBlocks(Stream);
    return n + StreamIO::WriteByte(Stream, 0);
}

bool TProject::ReadFromStream(QIODevice &Stream)
{
    QByteArray magic;
    if (StreamIO::ReadBytes(Stream, Magic().size(), magic) != Magic().size() || magic != Magic())
        return false;
    // Everything is read aside first: a damaged file must not cost the open project
    // its maps or the picture store its pictures.
    TProject read(std::make_unique<TGPictureList>(), *this);
    read.ReadBlocks(Stream);
    Adopt(read);
    return true;
}

void TProject::ReadBlocks(QIODevice &Stream)
{
    QByteArray copy;
    FPicturesRead = StreamIO::Peek(Stream, TGPictureList::StoreMark().size(), copy) == TGPictureList::StoreMark();
    FPictures->ReadFromStream(Stream);
    const qint64 picturesEnd = Stream.pos();

    FShablon->ReadFromStream(Stream);

    const qint32 mapCount = BlockRead::Count(Stream, kMinMapBytes, kOwner);
    for (qint32 i = 0; i < mapCount; ++i) {
        std::unique_ptr<TProjectMap> map = CreateMap();
        map->ReadFromStream(Stream);
        AddMap(std::move(map));
    }

    FMenuHost->ReadFromStream(Stream);
    FTreeStructs.ReadFromStream(Stream);
    FColSets->ReadFromStream(Stream);
    FServerBinding = BlockRead::Byte(Stream, kOwner) != 0;
    FServerAdress = BlockRead::String(Stream, kOwner);
    FServerLogin = BlockRead::String(Stream, kOwner);

    FHadProperties = StreamIO::BytesLeft(Stream) > 0;
    if (FHadProperties) {
        FBackUpOnSave = BlockRead::Byte(Stream, kOwner) != 0;
        FBackUpDelOld = BlockRead::UInt32(Stream, kOwner);
        FBackUpFolder = BlockRead::String(Stream, kOwner);
        FProjectComment = BlockRead::String(Stream, kOwner);
    }
    quint8 end = 0;
    StreamIO::ReadByte(Stream, end);
    FEndByte = end;
    FStreamSizeWithoutPictures = Magic().size() + Stream.pos() - picturesEnd;
}

void TProject::Adopt(TProject &Read)
{
    // The store is process-wide: its content is replaced, not the store itself, by
    // the pictures read aside (moved, not read again); a wrong mark keeps its pictures
    // and, like any read of the store, clears its changed flag.
    if (Read.FPicturesRead) {
        FPictures->TakeContent(*Read.FPictures);
    } else {
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        FPictures->ReadFromStream(nothing);
    }

    // The template list and the column sets keep their identity: the window holds them.
    FShablon->Clear();
    std::vector<std::unique_ptr<TAbstractGObject>> templates;
    while (Read.FShablon->Count() > 0)
        templates.push_back(Read.FShablon->Extract(Read.FShablon->Last()));
    for (auto it = templates.rbegin(); it != templates.rend(); ++it)
        FShablon->Add(std::move(*it));
    FColSets->Assign(*Read.FColSets);
    std::swap(FMaps, Read.FMaps);
    FMenuHost->TakeContent(*Read.FMenuHost);
    std::swap(FTreeStructs, Read.FTreeStructs);
    FServerBinding = Read.FServerBinding;
    FServerAdress = Read.FServerAdress;
    FServerLogin = Read.FServerLogin;
    FBackUpOnSave = Read.FBackUpOnSave;
    FBackUpDelOld = Read.FBackUpDelOld;
    FBackUpFolder = Read.FBackUpFolder;
    FProjectComment = Read.FProjectComment;
    FHadProperties = Read.FHadProperties;
    FStreamSizeWithoutPictures = Read.FStreamSizeWithoutPictures;
    FEndByte = Read.FEndByte;
    // Objects looked their pictures up in the store as it was while they were read.
    TGPictureUser::InvalidateAll();
    // The replaced maps and templates go with the reader.
}

bool TProject::ReadInPlace(QIODevice &Stream)
{
    QByteArray magic;
    if (StreamIO::ReadBytes(Stream, Magic().size(), magic) != Magic().size() || magic != Magic())
        return false;
    ClearMaps();
    try {
        ReadBlocks(Stream);
    } catch (...) {
        TGPictureUser::InvalidateAll();
        throw;
    }
    TGPictureUser::InvalidateAll();
    return true;
}
