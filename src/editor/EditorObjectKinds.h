#pragma once
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class TAbstractGObject;
class TGObgectAbstractData;
class TGObjectList;
class THostLinkList;
class THostLinkView;

// What the editor needs to know of particular object and data kinds, kept in one
// place so the editor's own code deals only with the object base.
namespace EditorObjectKinds {

// Makes sure every map object class is in the class registry (static libraries
// drop registrations nobody refers to).
void RegisterMapClasses();

// Whether the data object binds its object to a network node.
bool IsHostLink(const TGObgectAbstractData *Data);
// The host view of a bound object, or null.
const THostLinkView *HostView(const TAbstractGObject *Obj);
// The host name, address and IP of a host link (empty for anything else).
QStringList HostSearchTexts(const TGObgectAbstractData *Data);
THostLinkList *NewHostList();
void DeleteHostList(THostLinkList *List);
void ClearHostList(THostLinkList &List);
void AddHostLink(THostLinkList &List, TGObgectAbstractData *Data);
// Removes every occurrence.
void RemoveHostLink(THostLinkList &List, TGObgectAbstractData *Data);

// A new line of the given class ("TGPolyLine" when empty), or null for a class that
// is not a line.
std::unique_ptr<TAbstractGObject> NewLine(const QString &LineClass, TGObjectList *AParent);
void AddLinePoint(TAbstractGObject *Line, QPoint Pt);
int LinePointCount(TAbstractGObject *Line);

// The GUID of the picture an icon or picture object shows (empty for others).
QString PictureGUIDOf(const TAbstractGObject *Obj);
// Whether the object is an icon (templates drop an icon's host binding).
bool IsIcon(const TAbstractGObject *Obj);
// An icon's caption (IsIcon false for every other object).
QString IconCaption(const TAbstractGObject *Obj, bool &IsIcon);

} // namespace EditorObjectKinds
