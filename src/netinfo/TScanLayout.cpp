#include "TScanLayout.h"

#include "editor/TGObjEditor.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPolyLine.h"
#include "gobjects/TGTextObject.h"
#include "hosts/THostObjectLink.h"

namespace scanlayout {

namespace {

constexpr int kLeft = 20;
constexpr int kRowEnd = 1000;
constexpr int kGap = 20;

void AddRule(TGObjectList &objects, QPoint from, TColor color)
{
    auto line = std::make_unique<TGPolyLine>(&objects);
    line->AddPoint(from);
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
    ChangeBracket bracket(map);
    TGObjectList &objects = *map.GObjects();
    const TRect used = map.ObjectsRect();
    const TRect size = Template.GetBoundsRect();
    QPoint p(kLeft, used.Bottom + 10);

    auto heading = std::make_unique<TGTextObject>(&objects);
    heading->Font().SetHeight(-12);
    heading->SetCaption(QStringLiteral("Обновление от %1 (сканирование сети %2 - %3)")
                            .arg(now.toString(QStringLiteral("dd.MM.yyyy hh:mm")), fromText, toText));
    heading->SetPosition(p);
    objects.Add(std::move(heading));
    p.ry() += 16;
    AddRule(objects, p + QPoint(1, 1), clBlack);
    AddRule(objects, p, clWhite);
    p.ry() += 10;

    int placed = 0;
    const QPoint first = p;
    for (const QString &address : addresses) {
        TAbstractGObject *object = map.PutTemplateTo(&Template, IconPoint(first, placed, size.Width(), size.Height()), false);
        if (!object)
            continue;
        auto link = std::make_unique<THostObjectLink>();
        link->SetAdress(address);
        map.LinkData(object, std::move(link));
        ++placed;
    }
    return placed;
}

} // namespace scanlayout
