/*
 * Forwards every state, bounds and membership notification of the list to the editor while one is
 * attached; once FParent is null, notifications are dropped.
 */
#include "editor/TGObjectEditorList.h"

#include "editor/TGObjEditor.h"

TGObjectEditorList::~TGObjectEditorList()
{
    // The parent is cleared before Clear so that no notification raised while the list empties
    // reaches the editor.
    FParent = nullptr;
    Clear();
}

void TGObjectEditorList::StatesChanged(TAbstractGObject *Obj, TGObjectStates OldStates)
{
    if (FParent)
        FParent->ObjectStatesChanged(Obj, OldStates);
}

void TGObjectEditorList::BoundsChanged(TAbstractGObject *Obj, const TRect &, const TRect &OldBounds)
{
    if (FParent)
        FParent->ObjectBoundsChanged(Obj, OldBounds);
}

void TGObjectEditorList::Notify(TAbstractGObject *Obj, bool Added)
{
    if (FParent)
        FParent->ObjectListNotify(Obj, Added);
}
