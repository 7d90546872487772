#include "project/TProject.h"

#include "core/EKorvaneError.h"
#include "core/StreamIO.h"
#include "core/TValueList.h"
#include "editor/TGEditorTypes.h"
#include "gobjects/PictureResolving.h"
#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "gobjects/TGPictureUser.h"
#include "project/BlockRead.h"
#include "project/TMenuHost.h"
#include "project/TProjectMapData.h"
#include "project/TProjectReadSteps.h"
#include "project/TProjectWriteSteps.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QIODevice>
#include <QStandardPaths>
#include <QTimer>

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
    FFirstUserSerial = TGPictureUser::NextSerial();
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
    TProjectWriteSteps steps(*this, Stream);
    while (!steps.Done())
        steps.Step();
    return steps.Written();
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

std::unique_ptr<TProject> TProject::CreateAside() const
{
    return std::unique_ptr<TProject>(new TProject(std::make_unique<TGPictureList>(), *this));
}

void TProject::ReadBlocks(QIODevice &Stream)
{
    TProjectReadSteps steps(*this, Stream);
    while (!steps.Done())
        steps.Step();
}

void TProject::Adopt(TProject &Read)
{
    // The store is process-wide: its content is replaced, not the store itself, by
    // the pictures read aside (moved, not read again); a wrong mark keeps its pictures
    // and, like any read of the store, clears its changed flag.
    using TBlock = TProjectReadSteps::TBlock;
    const int reached = Read.FBlocksRead;
    if (reached == TBlock::rbPictures)
        return;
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
    if (reached >= TBlock::rbMaps)
        std::swap(FMaps, Read.FMaps);
    // Objects read aside found their pictures in the store read with them, whose
    // content is now the process-wide store's: they hold the right indices already,
    // unless other objects were made during the read or the file had no pictures (the
    // store then keeps what it had), when they look them up again now. The ones made
    // before the read (the replaced project's, on their way out, and any copies) look
    // theirs up a turn later, so that no turn walks a large project's objects twice.
    const unsigned long long firstRead = Read.FFirstUserSerial;
    if (!Read.FPicturesRead || !PictureResolving::AllMadeIn(*Read.FPictures, firstRead))
        TGPictureUser::InvalidateFrom(firstRead);
    PictureResolving::Forget(*Read.FPictures);
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [firstRead] { TGPictureUser::InvalidateBefore(firstRead); });
    else
        TGPictureUser::InvalidateBefore(firstRead);
    if (reached != TBlock::rbDone)
        return;
    FColSets->Assign(*Read.FColSets);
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
