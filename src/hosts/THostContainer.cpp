#include "THostContainer.h"

#include "THostContainerList.h"
#include "THostObject.h"
#include "THostObjectLink.h"

THostContainer::THostContainer(THostContainerList *Registry, const QString &Key)
    : TAbstractGObject(nullptr), FRegistry(Registry), FKey(Key), FHostObject(std::make_unique<THostObject>(this))
{
}

THostContainer::~THostContainer()
{
    // The host must not report identity changes to a half-destroyed container.
    FHostObject->SetParent(nullptr);
}

void THostContainer::DoDataChange()
{
    // A repaint may relink objects; walk a copy.
    const QList<THostObjectLink *> links = FLinks;
    for (THostObjectLink *link : links)
        link->Changed();
}

void THostContainer::HostIdentityChanged(const QString &OldIP, const QString &OldHostName)
{
    if (FRegistry)
        FRegistry->Reindex(this, OldIP, OldHostName);
}
