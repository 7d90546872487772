#pragma once
#include <QDateTime>
#include <QPoint>
#include <functional>
#include <QString>
#include <QStringList>

class TGObjEditor;
class TAbstractGObject;

// Puts found nodes on a map below what is there: a heading, an engraved rule, then
// copies of the template in rows 1000 pixels wide, each bound to its address. One
// undo step.
namespace scanlayout {

// Where icon i (0-based) of a run goes, given the first icon's point and the
// template's size.
QPoint IconPoint(QPoint first, int index, int width, int height);

// The heading the nodes go under, and the nodes; returns the number of objects placed.
int PlaceUnder(TGObjEditor &map, TAbstractGObject &Template, const QStringList &addresses, const QString &heading);

// A scan's nodes under "Обновление от ... (сканирование сети FROM - TO)".
int Place(TGObjEditor &map, TAbstractGObject &Template, const QStringList &addresses, const QString &fromText,
          const QString &toText, const QDateTime &now);

// The map nodes go to: the active one, or a new one unless toActive (which a refused
// lock clears when the user agrees to a new map through ask). Null when nothing is to
// be added.
struct TMapTargetHost
{
    std::function<TGObjEditor *()> ActiveMap;
    std::function<void()> NewTab;
    std::function<bool()> MakeEditable;
    std::function<int(const QString &caption, const QString &text, int icon, int buttons)> Ask;
};
TGObjEditor *TargetMap(const TMapTargetHost &host, bool &toActive);

} // namespace scanlayout
