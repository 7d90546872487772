#pragma once
#include "project/TExecList.h"

class TMenuList;

// The command list of a root menu: its changes reach the menu that owns it.
class TExecListM : public TExecList
{
public:
    explicit TExecListM(TMenuList *Owner) : FOwner(Owner) {}
    TMenuList *Owner() const { return FOwner; }

protected:
    void ChangedUpward(bool Value) override;

private:
    TMenuList *FOwner;
};
