/*
 * Puts the project-map interface over a map editor it owns, passing stream reading and writing,
 * identity, title and object count straight to the editor.
 */
#include "project/TEditorProjectMap.h"

#include "editor/TGObjEditor.h"
#include "gobjects/TGObjectList.h"

TEditorProjectMap::TEditorProjectMap() : TEditorProjectMap(std::make_unique<TGObjEditor>()) {}

TEditorProjectMap::TEditorProjectMap(std::unique_ptr<TGObjEditor> Editor) : FEditor(std::move(Editor))
{
    // The editor stays hidden until the window parents and shows its widget, whichever constructor
    // made it.
    FEditor->hide();
}

TEditorProjectMap::~TEditorProjectMap() = default;

qint64 TEditorProjectMap::WriteToStream(QIODevice &Stream, TGObjEditorStreamWriteFlags Flags)
{
    return FEditor->WriteToStream(Stream, Flags);
}

qint64 TEditorProjectMap::ReadFromStream(QIODevice &Stream)
{
    return FEditor->ReadFromStream(Stream);
}

QString TEditorProjectMap::GUID() const
{
    return FEditor->GUID();
}

QString TEditorProjectMap::Title() const
{
    return FEditor->Title();
}

int TEditorProjectMap::ObjectCount() const
{
    return FEditor->GObjects()->Count();
}
