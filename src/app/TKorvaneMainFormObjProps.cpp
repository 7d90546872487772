// The main window's side of the object properties window.
#include "app/TKorvaneMainForm.h"

#include "app/TIconEditorForm.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGPictureList.h"

void TKorvaneMainForm::EditObjectProperties(TGObjEditor *map)
{
    TAbstractGObject *object = map && !map->ReadOnly() ? map->FocusedObject() : nullptr;
    if (!object)
        return;
    TIconEditorForm::Edit(*object, map, FHooks, this, [this] { return ChoosePicture(TGPictureList::Global()); });
}
