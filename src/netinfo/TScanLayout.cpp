/*
 * Lays out newly found hosts on a map as one block of icons under a heading and a rule. Place
 * builds the heading from the scan range and time and hands over to PlaceUnder. PlaceUnder wraps
 * all edits in one change bracket and places a template copy per address in rows. TargetMap picks
 * the map first: the active one or a new tab, asking the user when the active map cannot be
 * edited.
 */
#include "TScanLayout.h"

#include "editor/TGObjEditor.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPolyLine.h"
#include "gobjects/TGTextObject.h"
#include "hosts/THostObjectLink.h"

#include <QMessageBox>

namespace scanlayout {

namespace {

constexpr int kLeft = 20;
constexpr int kRowEnd = 1000;
constexpr int kGap = 20;

void AddRule(TGObjectList &objects, QPoint from, TColor color)
{
    auto line = std::make_unique<TGPolyLine>(&objects);
    line->AddPoint(from);
    // The rule is always 1000 units long, matching kRowEnd so that it spans a full icon row.
    line->AddPoint(from + QPoint(1000, 0));
    line->SetColor(color);
    line->SetWidth(2);
    objects.Add(std::move(line));
}

// The change bracket closes also when a step throws.
struct ChangeBracket
{
    explicit ChangeBracket(TGObjEditor &m) : map(m) { map.DoBeforeChanged(); }
    ~ChangeBracket() { map.DoAfterChanged(); }
    TGObjEditor &map;
};

} // namespace

QPoint IconPoint(QPoint first, int index, int width, int height)
{
    QPoint p = first;
    // Each step moves one icon width plus kGap to the right. Once x passes kRowEnd, the position
    // returns to kLeft and drops one row. Example: width 32, first x 20, then x runs 20, 72, 124
    // and so on. A wrapped row starts at kLeft even if first did not.
    for (int i = 0; i < index; ++i) {
        p.rx() += width + kGap;
        if (p.x() > kRowEnd) {
            p.rx() = kLeft;
            p.ry() += height + kGap;
        }
    }
    return p;
}

int Place(TGObjEditor &map, TAbstractGObject &Template, const QStringList &addresses, const QString &fromText,
          const QString &toText, const QDateTime &now)
{
    return PlaceUnder(map, Template, addresses,
                      QStringLiteral("Обновление от %1 (сканирование сети %2 - %3)")
                          .arg(now.toString(QStringLiteral("dd.MM.yyyy hh:mm")), fromText, toText));
}

int PlaceUnder(TGObjEditor &map, TAbstractGObject &Template, const QStringList &addresses, const QString &heading)
{
    ChangeBracket bracket(map);
    TGObjectList &objects = *map.GObjects();
    const TRect used = map.ObjectsRect();
    const TRect size = Template.GetBoundsRect();
    // The block starts 10 units below everything already on the map, so nothing existing is
    // overlapped.
    QPoint p(kLeft, used.Bottom + 10);

    auto title = std::make_unique<TGTextObject>(&objects);
    title->Font().SetHeight(-12);
    title->SetCaption(heading);
    title->SetPosition(p);
    objects.Add(std::move(title));
    p.ry() += 16;
    // The black line, offset by one unit, lies under the white one and draws as its shadow.
    AddRule(objects, p + QPoint(1, 1), clBlack);
    AddRule(objects, p, clWhite);
    p.ry() += 10;

    int placed = 0;
    const QPoint first = p;
    for (const QString &address : addresses) {
        TAbstractGObject *object = map.PutTemplateTo(&Template, IconPoint(first, placed, size.Width(), size.Height()), false);
        // An address whose template could not be placed is skipped without using a grid slot, so
        // icons stay packed. The return value counts only placed icons.
        if (!object)
            continue;
        auto link = std::make_unique<THostObjectLink>();
        link->SetAdress(address);
        map.LinkData(object, std::move(link));
        ++placed;
    }
    return placed;
}

// toActive is both input and output. It turns false when the user agrees to move to a new map, so
// the caller can tell where the icons went. Missing host callbacks count as no active map, an
// editable map and a refusal, in that order.
TGObjEditor *TargetMap(const TMapTargetHost &host, bool &toActive)
{
    for (;;) {
        TGObjEditor *before = host.ActiveMap ? host.ActiveMap() : nullptr;
        if (!toActive) {
            if (host.NewTab)
                host.NewTab();
            // A new map the user cancelled leaves the old one active: nothing goes there.
            if ((host.ActiveMap ? host.ActiveMap() : nullptr) == before)
                return nullptr;
        }
        TGObjEditor *map = host.ActiveMap ? host.ActiveMap() : nullptr;
        if (!map)
            return nullptr;
        // A map that can be made editable is used as it is.
        if (!host.MakeEditable || host.MakeEditable())
            return map;
        if (!host.Ask || host.Ask(QStringLiteral("Ошибка добавления"),
                                  QStringLiteral("Невозможно добавть элементы на текущую карту. Создать новую карту для "
                                                 "добаления?"),
                                  QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) !=
                             QMessageBox::Yes)
            return nullptr;
        // After a Yes, the loop runs again with a new tab. That new map is checked for editability
        // like any other.
        toActive = false;
    }
}

} // namespace scanlayout
