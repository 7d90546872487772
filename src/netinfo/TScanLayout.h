#pragma once
#include <QDateTime>
#include <QPoint>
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

// Returns the number of objects placed.
int Place(TGObjEditor &map, TAbstractGObject &Template, const QStringList &addresses, const QString &fromText,
          const QString &toText, const QDateTime &now);

} // namespace scanlayout
