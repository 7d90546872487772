/*
 * Builds the shared pieces of the map wizards: page titles and texts, the Back/Next/Cancel row,
 * message boxes the tests can intercept, and the list of templates to pick from. A wizard first
 * lays out each page with Page and then adds AddTargetChoice to its last page. Placement then
 * reads that page's list row and checkbox against the host's template list and asks
 * scanlayout::TargetMap for the map. Every widget is created with a page or dialog as its parent,
 * so the caller deletes none of them.
 */
#include "WizardParts.h"

#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "netinfo/TScanLayout.h"
#include "netinfo/TWizDlgHost.h"

#include <QCheckBox>
#include <QLabel>
#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace wizardparts {

namespace {

// Draws the template as it looks on a map, with a 5-pixel margin, and clamps each side to 16..256.
// For example, bounds of 100×40 at (200,300) give a 110×50 pixmap, painted with the offset
// (-195,-295) so the object's corner lands at (5,5). Anything larger than 246 pixels is cut off.
QIcon TemplateIcon(TAbstractGObject *item)
{
    const TRect b = item->GetBoundsRect();
    QPixmap pixmap(qBound(16, b.Width() + 10, 256), qBound(16, b.Height() + 10, 256));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    item->PaintTo(painter, QPoint(5 - b.Left, 5 - b.Top));
    return QIcon(pixmap);
}

QString TemplateCaption(const TAbstractGObject *item)
{
    const auto *icon = dynamic_cast<const TGIconObject *>(item);
    // Falls back to the class name both for objects that are not icon objects and for icon objects
    // with an empty caption.
    return icon && !icon->Caption().isEmpty() ? icon->Caption() : item->ClassName();
}

} // namespace

QLabel *Title(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    // Scales the widget's own font by 1.3 rather than setting a fixed size, so titles follow the
    // system font.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    label->setFont(font);
    return label;
}

QLabel *Text(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Plain text, so a '<' in a caption or message is shown as it is and never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QVBoxLayout *Page(QWidget *page, const QString &title, std::initializer_list<QString> texts)
{
    auto *v = new QVBoxLayout(page);
    v->addWidget(Title(title, page));
    for (const QString &text : texts)
        v->addWidget(Text(text, page));
    return v;
}

TButtons Lay(QDialog &dialog, QWidget *pages)
{
    TButtons b{new QPushButton(QStringLiteral("< Назад"), &dialog), new QPushButton(QStringLiteral("Далее >"), &dialog),
               new QPushButton(QStringLiteral("Отмена"), &dialog)};
    // Being the default button, Next is what Enter presses.
    b.Next->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(b.Back);
    buttons->addWidget(b.Next);
    buttons->addSpacing(12);
    buttons->addWidget(b.Cancel);
    auto *layout = new QVBoxLayout(&dialog);
    // Stretch factor 1 gives all the extra height to the pages, which keeps the button row at the
    // bottom.
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    return b;
}

int Ask(QWidget *parent, const TAskHook &hook, const QString &caption, const QString &text, int icon, int buttons)
{
    // With a hook set, no dialog is shown and the hook's int is returned as the chosen button.
    if (hook)
        return hook(caption, text, icon, buttons);
    // The ints are cast straight to QMessageBox's enums, so callers pass QMessageBox::Icon and
    // StandardButton values. exec() returns the standard button that was clicked.
    QMessageBox box(QMessageBox::Icon(icon), caption, text, QMessageBox::StandardButtons(buttons), parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

void FillTemplateList(QListWidget &list, TGObjectList *templates)
{
    // Sets the icon size even when there are no templates, so an empty list looks the same as a
    // filled one.
    list.setIconSize(QSize(64, 64));
    if (!templates)
        return;
    // Rows follow the template list's order, so a row index is also a template index; Placement
    // relies on this.
    for (int i = 0; i < templates->Count(); ++i) {
        TAbstractGObject *item = templates->Items(i);
        list.addItem(new QListWidgetItem(TemplateIcon(item), TemplateCaption(item)));
    }
}

TTargetChoice AddTargetChoice(QVBoxLayout &layout, QWidget *page, TGObjectList *templates)
{
    TTargetChoice choice{new QListWidget(page),
                         new QCheckBox(QStringLiteral("Не создавать новую карту - добавить узлы на активную страницу"), page)};
    FillTemplateList(*choice.Templates, templates);
    // Stretch 1 lets the template list take the page's spare height above the checkbox.
    layout.addWidget(choice.Templates, 1);
    layout.addWidget(choice.ToActive);
    return choice;
}

TPlacement Placement(const TWizDlgHost &host, const TTargetChoice &choice, const TAskHook &ask)
{
    TGObjectList *templates = host.Templates ? host.Templates() : nullptr;
    // currentRow() is -1 when nothing is selected. The bounds check also covers a template list
    // that shrank after the list widget was filled.
    const int index = choice.Templates->currentRow();
    if (!templates || index < 0 || index >= templates->Count())
        return {};
    bool toActive = choice.ToActive->isChecked();
    TGObjEditor *map = scanlayout::TargetMap({host.ActiveMap, host.NewTab, host.MakeEditable, ask}, toActive);
    // Writes toActive back to the box after TargetMap has decided, so the page shows which target
    // was actually used.
    choice.ToActive->setChecked(toActive);
    return map ? TPlacement{map, templates->Items(index)} : TPlacement{};
}

} // namespace wizardparts
