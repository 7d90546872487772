#pragma once
#include "project/TProjectMap.h"

#include <QPointer>

class TGObjEditor;

// A map of the window's project as the project file sees it: the window's own map
// editor, which the window keeps owning (its tabs, the map list and the map commands
// free editors the Qt way), so this only lends the editor to the project's reader and
// writer.
class TWindowProjectMap : public TProjectMap
{
public:
    explicit TWindowProjectMap(TGObjEditor *Editor);

    TGObjEditor *Editor() const { return FEditor; }

    qint64 WriteToStream(QIODevice &Stream, TGObjEditorStreamWriteFlags Flags) override;
    qint64 ReadFromStream(QIODevice &Stream) override;
    QString GUID() const override;
    QString Title() const override;
    int ObjectCount() const override;

private:
    QPointer<TGObjEditor> FEditor;
};
