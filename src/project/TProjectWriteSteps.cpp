/*
 * Writes a project into a stream block by block, one step per call, adding up in FWritten the byte
 * counts each write returns. FBlock only moves forward. Within wbMaps, FMap indexes the next map,
 * and a map whose PrepareWrite returns false stays at the same index for a later step.
 */
#include "project/TProjectWriteSteps.h"

#include "core/StreamIO.h"
#include "core/TValueList.h"
#include "editor/TGEditorTypes.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "project/TMenuHost.h"
#include "project/TProject.h"
#include "project/TProjectMap.h"

#include <limits>

namespace {

// The project file keeps its maps without the editor's selection and hover states.
constexpr TGObjEditorStreamWriteFlags kMapWriteFlags = gswfNoWriteObjStates;

} // namespace

TProjectWriteSteps::TProjectWriteSteps(TProject &Project, QIODevice &Stream) : FProject(Project), FStream(Stream) {}

void TProjectWriteSteps::Step(int BudgetMs)
{
    TProject &p = FProject;
    switch (FBlock) {
    case wbPictures:
        FWritten += StreamIO::WriteBytes(FStream, TProject::Magic());
        FPictures = p.FPictures->WriteToStream(FStream);
        FWritten += FPictures;
        FBlock = wbShablon;
        break;
    case wbShablon:
        FWritten += p.FShablon->WriteToStream(FStream, true);
        FWritten += StreamIO::WriteInt32(FStream, qint32(p.FMaps.size()));
        // With no maps the count 0 is still written and the map step is skipped.
        FBlock = p.FMaps.empty() ? wbRest : wbMaps;
        break;
    case wbMaps:
        // A negative budget means no limit and is passed on as the largest int.
        if (!p.FMaps[FMap]->PrepareWrite(BudgetMs < 0 ? std::numeric_limits<int>::max() : BudgetMs))
            break;
        FWritten += p.FMaps[FMap]->WriteToStream(FStream, kMapWriteFlags);
        if (++FMap >= p.FMaps.size())
            FBlock = wbRest;
        break;
    case wbRest:
        FWritten += p.FMenuHost->WriteToStream(FStream);
        FWritten += p.FTreeStructs.WriteToStream(FStream);
        FWritten += p.FColSets->WriteToStream(FStream);
        FWritten += StreamIO::WriteBool(FStream, p.FServerBinding);
        FWritten += StreamIO::WriteStreamString(FStream, p.FServerAdress);
        FWritten += StreamIO::WriteStreamString(FStream, p.FServerLogin);
        FWritten += StreamIO::WriteBool(FStream, p.FBackUpOnSave);
        FWritten += StreamIO::WriteUInt32(FStream, p.FBackUpDelOld);
        FWritten += StreamIO::WriteStreamString(FStream, p.FBackUpFolder);
        FWritten += StreamIO::WriteStreamString(FStream, p.FProjectComment);
        // The +1 is the end byte, which is written after these steps: 1000 bytes written, 700 of
        // them pictures, gives 301, magic included.
        p.FStreamSizeWithoutPictures = FWritten - FPictures + 1;
        FBlock = wbDone;
        break;
    case wbDone:
        break;
    }
}
