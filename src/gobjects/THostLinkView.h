#pragma once
#include <QString>

// What a map object sees of the node it is bound to. The host layer's
// THostObjectLink implements it; objects look for it on their data object with
// dynamic_cast, so the object model needs nothing from the host layer.
class THostLinkView
{
public:
    virtual ~THostLinkView() = default;
    // Whether the node answers now.
    virtual bool OnLine() const = 0;
    // The template expanded against the node's live data.
    virtual QString Format(const QString &fmtStr) const = 0;
};
