#pragma once
#include "gobjects/TAbstractGObject.h"

#include <QList>
#include <QString>

#include <memory>

class THostContainerList;
class THostObject;
class THostObjectLink;

// Holds the one shared host of an address in the host registry and lists the links
// bound to it. It is a graphic object only so that it can parent the host and hear
// its changes; it is never placed on a map and has no geometry.
class THostContainer : public TAbstractGObject
{
    KORVANE_GCLASS(THostContainer)
public:
    THostContainer(THostContainerList *Registry, const QString &Key);
    ~THostContainer() override;

    THostObject *HostObject() const { return FHostObject.get(); }
    // Bound links, not owned.
    QList<THostObjectLink *> &Links() { return FLinks; }
    const QString &Key() const { return FKey; }

    // Fans a host change out to every bound link, so every map object showing
    // this node repaints.
    void DoDataChange() override;

    // Called by the host when its IP or name changed, to keep the registry's
    // indexes in step.
    void HostIdentityChanged(const QString &OldIP, const QString &OldHostName);

private:
    THostContainerList *FRegistry;
    QString FKey;
    std::unique_ptr<THostObject> FHostObject;
    QList<THostObjectLink *> FLinks;
};
