#pragma once
#include "gobjects/TColor.h"
#include "gobjects/TShadowParam.h"

// The shadow settings of an object whose text has a shadow (icons and text labels):
// one set of accessors for both. A change of a setting other than ShowShadow repaints
// the object only while the shadow shows; ShowShadow itself is the object's matter
// (it may move the bounds).
class TShadowedText
{
public:
    virtual ~TShadowedText() = default;

    bool ShowShadow() const { return FShadowParam.ShowShadow; }
    TColor SdowColor() const { return FShadowParam.ShadowColor; }
    void SetSdowColor(TColor Value) { StoreShadow(FShadowParam.ShadowColor, Value); }
    quint8 ShadowSize() const { return FShadowParam.ShadowSize; }
    void SetShadowSize(quint8 Value) { StoreShadow(FShadowParam.ShadowSize, Value); }
    quint8 ShadowPosition() const { return FShadowParam.ShadowPosition; }
    void SetShadowPosition(quint8 Value) { StoreShadow(FShadowParam.ShadowPosition, Value); }
    quint8 ShadowIntensivity() const { return FShadowParam.ShadowIntensivity; }
    void SetShadowIntensivity(quint8 Value) { StoreShadow(FShadowParam.ShadowIntensivity, Value); }

protected:
    TShadowedText() = default;
    TShadowedText(const TShadowedText &) = delete;
    TShadowedText &operator=(const TShadowedText &) = delete;

    // Repaints the object after a visible change of its shadow.
    virtual void ShadowChanged() = 0;

    TShadowParam FShadowParam;

private:
    template <class T>
    void StoreShadow(T &Field, T Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        if (FShadowParam.ShowShadow)
            ShadowChanged();
    }
};
