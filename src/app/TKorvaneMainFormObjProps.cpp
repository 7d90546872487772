// The main window's side of the object properties window.
#include "app/TKorvaneMainForm.h"

#include "app/TIconEditorForm.h"
#include "app/TPublicCommands.h"
#include "commands/TUserCommands.h"
#include "editor/TGObjEditor.h"
#include "gobjects/TGPictureList.h"
#include "project/TMenuHost.h"
#include "project/TMenuList.h"
#include "project/TProject.h"

void TKorvaneMainForm::EditObjectProperties(TGObjEditor *map)
{
    // Read-only maps, a null map or no focused object leave the properties window closed.
    TAbstractGObject *object = map && !map->ReadOnly() ? map->FocusedObject() : nullptr;
    if (object)
        EditObject(*object, map);
}

bool TKorvaneMainForm::EditObject(TAbstractGObject &object, TGObjEditor *map)
{
    TIconEditorForm::TContext context;
    context.ChoosePicture = [this] { return ChoosePicture(TGPictureList::Global()); };
    const TMenuList &menus = FProject->MenuHost().MenuList();
    // Only submenu entries with a non-null submenu give their titles to the editor's menu choices.
    for (int i = 0; i < menus.Count(); ++i)
        if (menus.Items(i).Kind == TMenuList::ikSubmenu && menus.Items(i).Submenu)
            context.MenuNames << menus.Items(i).Submenu->Title();
    context.Link.Actions = FCommands->Actions();
    context.Link.Commands = &FProject->MenuHost().ExecList();
    // Without user commands the builder and map links stay at their defaults.
    if (FUserCommands) {
        context.Link.Builder = &FUserCommands->Builder();
        context.Link.Maps = FUserCommands->Maps();
    }
    context.Link.PickWindowClass = WindowClassPicker();
    // The context is moved in; the result of the edit is returned to the caller.
    return TIconEditorForm::Edit(object, map, FHooks, this, std::move(context));
}
