/*
 * A tool button whose icon shows the current colour and whose popup menu offers the choices: an
 * optional "no colour" entry, a grid of fixed swatches, and the system colour dialog. Every user
 * choice goes through ChooseColor, which stores the colour, redraws the icon and raises
 * ColorChosen. SetColor only stores and redraws, so code can set the colour without firing the
 * signal.
 */
#include "app/TColorPickerButton.h"

#include <QAction>
#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

namespace {

// The palette rows of the toolbar colour menus: greys, then the full colours, then
// their light tints (Windows colour values).
const TColor kPalette[] = {
    0x000000, 0x333333, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x0000FF, 0x0080FF,
    0x00FFFF, 0x008000, 0x00FF00, 0x808000, 0xFFFF00, 0x800000, 0xFF0000, 0x800080,
    0xFF00FF, 0x004080, 0x99CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFFCCFF,
};

QIcon Swatch(TColor color, int side)
{
    // The transparent fill leaves the margin around the box see-through.
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The box is inset by one pixel and shrunk by three, so its outline stays inside the pixmap:
    // 16 gives a 13 by 13 box at (1, 1).
    const QRect box(1, 1, side - 3, side - 3);
    // "No colour" is drawn as a dotted grey outline crossed by a red diagonal, because it has no
    // fill to show.
    if (color == clNone) {
        p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
        p.drawRect(box);
        p.setPen(QPen(Qt::red, 1));
        p.drawLine(box.bottomLeft(), box.topRight());
    } else {
        p.fillRect(box, AlphaColor(color));
        p.setPen(Qt::darkGray);
        p.drawRect(box);
    }
    return QIcon(pixmap);
}

} // namespace

TColorPickerButton::TColorPickerButton(const QString &name, const QString &hint, bool allowNone, QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(name);
    setToolTip(hint);
    // InstantPopup opens the menu on any click, since the button has no action of its own.
    setPopupMode(QToolButton::InstantPopup);
    FillMenu(allowNone);
    UpdateSwatch();
}

void TColorPickerButton::FillMenu(bool allowNone)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(objectName() + QStringLiteral("Menu"));
    if (allowNone) {
        QAction *none = menu->addAction(Swatch(clNone, 16), QStringLiteral("Нет цвета"));
        connect(none, &QAction::triggered, this, [this] { ChooseColor(clNone); });
        menu->addSeparator();
    }
    // The palette is one grid of swatches inside the menu.
    auto *grid = new QWidget(menu);
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(1);
    int cell = 0;
    for (TColor color : kPalette) {
        auto *swatch = new QToolButton(grid);
        swatch->setAutoRaise(true);
        swatch->setIcon(Swatch(color, 16));
        swatch->setToolTip(AlphaColor(color).name());
        swatch->setProperty("Color", color);
        connect(swatch, &QToolButton::clicked, this, [this, menu, color] {
            // A click on a button inside a QWidgetAction does not close the menu by itself, so it
            // is hidden here before the choice is applied.
            menu->hide();
            ChooseColor(color);
        });
        // Eight swatches per row, filled left to right: cell 9 goes to row 1, column 1.
        layout->addWidget(swatch, cell / 8, cell % 8);
        ++cell;
    }
    auto *palette = new QWidgetAction(menu);
    palette->setDefaultWidget(grid);
    menu->addAction(palette);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Другие цвета...")), &QAction::triggered, this,
            &TColorPickerButton::PickOther);
    setMenu(menu);
}

void TColorPickerButton::PickOther()
{
    // There is no colour to start the dialog from when the current value is none, so it starts
    // from black.
    const QColor start = FColor == clNone ? QColor(Qt::black) : AlphaColor(FColor);
    const QColor chosen = QColorDialog::getColor(start, this, toolTip());
    // An invalid colour means the dialog was cancelled, and nothing changes.
    if (chosen.isValid())
        ChooseColor(ColorFromQColor(chosen));
}

void TColorPickerButton::SetColor(TColor value)
{
    FColor = value;
    UpdateSwatch();
}

void TColorPickerButton::ChooseColor(TColor value)
{
    SetColor(value);
    emit ColorChosen(value);
}

void TColorPickerButton::UpdateSwatch()
{
    setIcon(Swatch(FColor, 16));
}
