#include "project/TProjectReadSteps.h"

#include "core/StreamIO.h"
#include "core/TValueList.h"
#include "gobjects/PictureResolving.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "project/BlockRead.h"
#include "project/TMenuHost.h"
#include "project/TProject.h"
#include "project/TProjectMap.h"

#include <QIODevice>

namespace {

const QString kOwner = QStringLiteral("TProject");
// The smallest map stream: a BMP file header and an empty object list.
constexpr qint64 kMinMapBytes = 14 + 28 + 4;

} // namespace

TProjectReadSteps::TProjectReadSteps(TProject &Project, QIODevice &Stream) : FProject(Project), FStream(Stream) {}

void TProjectReadSteps::Step()
{
    TProject &p = FProject;
    // Objects find their pictures in the store read with them, whether that is the
    // process-wide one or a store read aside.
    const PictureResolving::TScope pictures(*p.FPictures);
    switch (FBlock) {
    case rbPictures:
        ReadPictures(FStream);
        break;
    case rbShablon:
        p.FShablon->ReadFromStream(FStream);
        FBlock = rbMapCount;
        break;
    case rbMapCount:
        FMapCount = BlockRead::Count(FStream, kMinMapBytes, kOwner);
        FBlock = FMapCount > 0 ? rbMaps : rbRest;
        break;
    case rbMaps:
        // Added before it is read: a map whose stream breaks off keeps what was read
        // of it, for the user to look at.
        p.FMaps.push_back(p.CreateMap());
        p.FMaps.back()->ReadFromStream(FStream);
        if (int(p.FMaps.size()) >= FMapCount)
            FBlock = rbRest;
        break;
    case rbRest:
        ReadRest();
        FBlock = rbDone;
        break;
    case rbDone:
        break;
    }
    p.FBlocksRead = FBlock;
}

void TProjectReadSteps::ReadPictures(QIODevice &Stream)
{
    TProject &p = FProject;
    QByteArray copy;
    p.FPicturesRead = StreamIO::Peek(Stream, TGPictureList::StoreMark().size(), copy) == TGPictureList::StoreMark();
    p.FPictures->ReadFromStream(Stream);
    FPicturesEnd = Stream.pos();
    FBlock = rbShablon;
    p.FBlocksRead = FBlock;
}

void TProjectReadSteps::ReadRest()
{
    TProject &p = FProject;
    p.FMenuHost->ReadFromStream(FStream);
    p.FTreeStructs.ReadFromStream(FStream);
    p.FColSets->ReadFromStream(FStream);
    p.FServerBinding = BlockRead::Byte(FStream, kOwner) != 0;
    p.FServerAdress = BlockRead::String(FStream, kOwner);
    p.FServerLogin = BlockRead::String(FStream, kOwner);

    p.FHadProperties = StreamIO::BytesLeft(FStream) > 0;
    if (p.FHadProperties) {
        p.FBackUpOnSave = BlockRead::Byte(FStream, kOwner) != 0;
        p.FBackUpDelOld = BlockRead::UInt32(FStream, kOwner);
        p.FBackUpFolder = BlockRead::String(FStream, kOwner);
        p.FProjectComment = BlockRead::String(FStream, kOwner);
    }
    quint8 end = 0;
    StreamIO::ReadByte(FStream, end);
    p.FEndByte = end;
    p.FStreamSizeWithoutPictures = TProject::Magic().size() + FStream.pos() - FPicturesEnd;
}
