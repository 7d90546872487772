/*
 * Lets the editor ask about map objects without knowing their concrete classes. It tests whether
 * data is a host link, collects a host's search texts and keeps host lists, builds polylines by
 * class name and reads icon and picture properties. Each query uses a dynamic_cast and returns a
 * neutral value, such as null, empty or 0, for the wrong kind.
 */
#include "editor/EditorObjectKinds.h"

#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObgectAbstractData.h"
#include "gobjects/TGPictureObject.h"
#include "gobjects/TGPolyLine.h"
#include "gobjects/THostLinkView.h"
#include "gobjects/ShapeClasses.h"
#include "hosts/THostLinkList.h"
#include "hosts/THostObjectLink.h"

namespace EditorObjectKinds {

namespace {

THostObjectLink *AsLink(const TGObgectAbstractData *Data)
{
    // dynamic_cast of a null pointer gives null, so every caller can pass null data.
    return dynamic_cast<THostObjectLink *>(const_cast<TGObgectAbstractData *>(Data));
}

} // namespace

bool IsHostLink(const TGObgectAbstractData *Data)
{
    return AsLink(Data) != nullptr;
}

const THostLinkView *HostView(const TAbstractGObject *Obj)
{
    return Obj ? AsLink(Obj->DataObject()) : nullptr;
}

QStringList HostSearchTexts(const TGObgectAbstractData *Data)
{
    const THostObjectLink *link = AsLink(Data);
    if (!link)
        return {};
    // The texts are the host name formatted through "$(Host)", the address and the IP.
    return {link->Format(QStringLiteral("$(Host)")), link->Adress(), link->IP()};
}

THostLinkList *NewHostList()
{
    return new THostLinkList;
}

void DeleteHostList(THostLinkList *List)
{
    delete List;
}

void ClearHostList(THostLinkList &List)
{
    List.Clear();
}

void AddHostLink(THostLinkList &List, TGObgectAbstractData *Data)
{
    if (THostObjectLink *link = AsLink(Data))
        List.Add(link);
}

void RemoveHostLink(THostLinkList &List, TGObgectAbstractData *Data)
{
    THostObjectLink *link = AsLink(Data);
    if (!link)
        return;
    // The loop repeats until IndexOf finds no entry, so every copy of a link added more than once
    // is removed.
    while (List.IndexOf(link) >= 0)
        List.Delete(link);
}

void RegisterMapClasses()
{
    RegisterLineClasses();
    RegisterShapeClasses();
}

std::unique_ptr<TAbstractGObject> NewLine(const QString &LineClass, TGObjectList *AParent)
{
    // An empty class name falls back to the polyline class.
    const auto *cls = TAbstractGObject::FindClass(LineClass.isEmpty() ? TGPolyLine::StaticClassName() : LineClass);
    if (!cls)
        return nullptr;
    std::unique_ptr<TAbstractGObject> obj = cls->Create(AParent);
    // An unknown class gives null. So does a class that does not create a polyline, in which case
    // the created object is freed here.
    if (!dynamic_cast<TGPolyLine *>(obj.get()))
        return nullptr;
    return obj;
}

void AddLinePoint(TAbstractGObject *Line, QPoint Pt)
{
    if (auto *line = dynamic_cast<TGPolyLine *>(Line))
        line->AddPoint(Pt);
}

int LinePointCount(TAbstractGObject *Line)
{
    auto *line = dynamic_cast<TGPolyLine *>(Line);
    return line ? line->Points().Count() : 0;
}

QString PictureGUIDOf(const TAbstractGObject *Obj)
{
    if (auto *icon = dynamic_cast<const TGIconObject *>(Obj))
        return icon->GUID();
    if (auto *pic = dynamic_cast<const TGPictureObject *>(Obj))
        return pic->GUID();
    return QString();
}

bool IsIcon(const TAbstractGObject *Obj)
{
    return dynamic_cast<const TGIconObject *>(Obj) != nullptr;
}

QString IconCaption(const TAbstractGObject *Obj, bool &IsIconObject)
{
    auto *icon = dynamic_cast<const TGIconObject *>(Obj);
    // The flag separates a non-icon from an icon whose caption is empty.
    IsIconObject = icon != nullptr;
    return icon ? icon->Caption() : QString();
}

} // namespace EditorObjectKinds
