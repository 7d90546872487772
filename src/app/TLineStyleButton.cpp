/*
 * Builds the line style button. Its menu gets one checkable item per code, each showing a sample
 * picture drawn for the button's kind. Picking an item sets the tag and raises TagChosen. When the
 * menu opens, the item matching the current tag is checked.
 */
#include "app/TLineStyleButton.h"

#include "gobjects/LinePainter.h"
#include "gobjects/TLineStyle.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

// Side in pixels of the button's icon and of each sample picture.
constexpr int kSide = 24;

} // namespace

TLineStyleButton::TLineStyleButton(TKind kind, const QString &name, const QString &hint, QWidget *parent)
    : QToolButton(parent)
    , FKind(kind)
{
    setObjectName(name);
    setToolTip(hint);
    setPopupMode(QToolButton::InstantPopup);
    setIconSize(QSize(kSide, kSide));
    // A dash button offers five dash styles; both cap kinds offer the same eight caps.
    if (kind == lsDash)
        FCodes = {dsSolid, dsDash, dsDot, dsDashDot, dsDashDotDot};
    else
        FCodes = {lcFlat,         lcRound,        lcSquare,        lcTriangle,
                  lcRoundAnchor, lcSquareAnchor, lcDiamondAnchor, lcArrowAnchor};
    auto *menu = new QMenu(this);
    menu->setObjectName(name + QStringLiteral("Menu"));
    for (int code : FCodes) {
        QAction *item = menu->addAction(Sample(code), QString());
        item->setData(code);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, code] { ChooseTag(code); });
    }
    // The menu shows the current item checked when it opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction *item : menu->actions())
            item->setChecked(item->data().toInt() == FTag);
    });
    setMenu(menu);
    // The button starts out showing the first code.
    SetTag(FCodes.first());
}

QIcon TLineStyleButton::Sample(int code) const
{
    QPixmap pixmap(kSide, kSide);
    // The cell is cleared to transparent so that only the drawn line shows.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QRect cell(0, 0, kSide, kSide);
    if (FKind == lsDash)
        LinePainter::DrawDashSample(p, cell, code);
    else
        LinePainter::DrawCapSample(p, cell, code, FKind == lsStart);
    return QIcon(pixmap);
}

void TLineStyleButton::SetTag(int value)
{
    FTag = value;
    setIcon(Sample(value));
}

void TLineStyleButton::ChooseTag(int value)
{
    SetTag(value);
    emit TagChosen(value);
}
