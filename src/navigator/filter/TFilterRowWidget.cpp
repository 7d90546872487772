/*
 * Builds the widget for one filter row. Each constant TFilterItem becomes a label, and every other
 * element becomes a flat tool button whose click reports the row and element index to
 * TFilterEditor::ElementClicked. Elements are named after their index, so ElementWidget can find
 * them again.
 */
#include "TFilterRowWidget.h"

#include "TFilterEditor.h"
#include "TFilterTreeItem.h"

#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>

namespace {

// The pictures of the buttons (add, delete, function, add group) as glyphs.
QString Glyph(const TFilterItem &Item)
{
    // ImageIndex values come from FilterShapes: 0 for add, 1 for delete, 2 for a function and 3
    // for adding a group.
    switch (Item.ImageIndex) {
    case 0:
        return QStringLiteral("+");
    case 1:
        return QStringLiteral("×");
    case 2:
        return QStringLiteral("ƒ");
    case 3:
        return QStringLiteral("+( )");
    default:
        return QString();
    }
}

QWidget *MakeElement(const TFilterItem &Item, QWidget *Parent)
{
    const bool shownEmpty = Item.Text.isEmpty();
    // The shown text is the item's text, else its default text, else its glyph. An empty operand
    // shows its placeholder, and an empty function shows the function glyph.
    QString text = shownEmpty ? (Item.DefText.isEmpty() ? Glyph(Item) : Item.DefText) : Item.Text;
    // The default colour is used only while the default text is shown; a glyph keeps the item's
    // own colour.
    const QColor colour = shownEmpty && !Item.DefText.isEmpty() ? Item.DefColor : Item.Color;
    if (Item.Editor == eConstant) {
        auto *label = new QLabel(Parent);
        // Plain text format, so a "<" in the text is not taken as markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        QFont f = label->font();
        f.setBold(Item.Bold);
        label->setFont(f);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Item.Color);
        label->setPalette(palette);
        return label;
    }
    auto *button = new QToolButton(Parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // "&" would become a shortcut mark on a button; operands show what was typed.
    button->setText(text.replace(QLatin1Char('&'), QLatin1String("&&")));
    button->setToolTip(Item.Hint);
    QFont f = button->font();
    f.setBold(Item.Bold);
    button->setFont(f);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
    // Room for the whole text: the style's margins cut into it otherwise.
    button->setMinimumWidth(QFontMetrics(f).horizontalAdvance(text) + 12);
    return button;
}

} // namespace

TFilterRowWidget::TFilterRowWidget(TFilterEditor *Editor, TFilterTreeItem *Row, QWidget *Parent) : QWidget(Parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 0, 0);
    layout->setSpacing(3);
    for (int i = 0; i < Row->FFilter.size(); ++i) {
        QWidget *element = MakeElement(Row->FFilter.at(i), this);
        // These names are what ElementWidget looks up, so they must keep the "element" plus index
        // form.
        element->setObjectName(QStringLiteral("element%1").arg(i));
        layout->addWidget(element);
        // Only buttons report clicks, and labels stay inert. The lambda holds the row pointer and
        // the index, which hold only until the row's elements change; the editor rebuilds every
        // row after each change.
        if (auto *button = qobject_cast<QToolButton *>(element))
            connect(button, &QToolButton::clicked, this,
                    [Editor, Row, i, button] { Editor->ElementClicked(Row, i, button); });
    }
    layout->addStretch(1);
}

QWidget *TFilterRowWidget::ElementWidget(int Element) const
{
    // Only direct children are searched, matching the names set in the constructor.
    return findChild<QWidget *>(QStringLiteral("element%1").arg(Element), Qt::FindDirectChildrenOnly);
}
