#pragma once
#include "project/TProjectMap.h"

#include <memory>

class TGObjEditor;

// A map of the open project shown by a map editor: the window's form of a project
// map. The project owns the editor through it; the window parents the editor's widget
// wherever it shows it.
class TEditorProjectMap : public TProjectMap
{
public:
    // A new hidden editor.
    TEditorProjectMap();
    explicit TEditorProjectMap(std::unique_ptr<TGObjEditor> Editor);
    ~TEditorProjectMap() override;

    TGObjEditor *Editor() const { return FEditor.get(); }

    qint64 WriteToStream(QIODevice &Stream, TGObjEditorStreamWriteFlags Flags) override;
    qint64 ReadFromStream(QIODevice &Stream) override;
    QString GUID() const override;
    QString Title() const override;
    int ObjectCount() const override;

private:
    std::unique_ptr<TGObjEditor> FEditor;
};
