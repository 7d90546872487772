#pragma once
#include "gobjects/TGObjectList.h"

class TGObjEditor;

// The object list of one map: tells its editor of every selection, repaint, bounds
// and membership change of its objects.
class TGObjectEditorList : public TGObjectList
{
public:
    explicit TGObjectEditorList(TGObjEditor *AParent) : FParent(AParent) {}
    ~TGObjectEditorList() override;

    QString ClassName() const override { return QStringLiteral("TGObjectEditorList"); }
    TGObjEditor *Editor() const { return FParent; }
    // Stops the notifications (the editor is going away).
    void Detach() { FParent = nullptr; }

    void StatesChanged(TAbstractGObject *Obj, TGObjectStates OldStates) override;
    void BoundsChanged(TAbstractGObject *Obj, const TRect &First, const TRect &OldBounds) override;
    void Notify(TAbstractGObject *Obj, bool Added) override;

private:
    TGObjEditor *FParent;
};
