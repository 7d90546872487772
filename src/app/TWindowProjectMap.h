#pragma once
#include "project/TProjectMap.h"

#include <QPointer>

#include <memory>

class TGObjEditor;
class TThumbnailDrawing;

// A map of the window's project as the project file sees it: the window's own map
// editor, which the window keeps owning (its tabs, the map list and the map commands
// free editors the Qt way), so this only lends the editor to the project's reader and
// writer.
class TWindowProjectMap : public TProjectMap
{
public:
    explicit TWindowProjectMap(TGObjEditor *Editor);
    ~TWindowProjectMap() override;

    TGObjEditor *Editor() const { return FEditor; }

    qint64 WriteToStream(QIODevice &Stream, TGObjEditorStreamWriteFlags Flags) override;
    // A changed map's preview is drawn in pieces, so a save in slices keeps each short.
    bool PrepareWrite(int BudgetMs) override;
    qint64 ReadFromStream(QIODevice &Stream) override;
    QString GUID() const override;
    QString Title() const override;
    int ObjectCount() const override;

private:
    QPointer<TGObjEditor> FEditor;
    std::unique_ptr<TThumbnailDrawing> FDrawing;
    // The preview was just drawn for the write that follows.
    bool FPrepared = false;
};
