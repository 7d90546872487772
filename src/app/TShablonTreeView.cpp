/*
 * Shows a TGObjectList's templates in a one-column list, draws each template as a picture, and
 * lets it be dragged out as a row index. Rows match list positions by order: Rebuild makes row i
 * for item i, and the delegate reads the item for a row straight from the list. Rebuild therefore
 * has to run after the list changes, or rows and items fall out of step. Drag data carries the
 * process id, so an index is accepted only within the same running program.
 */
#include "app/TShablonTreeView.h"

#include "gobjects/TAbstractGObject.h"
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"

#include <QApplication>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// Draws a row's template centred on the row, 5 pixels in from the top.
class TTemplateRowDelegate : public QStyledItemDelegate
{
public:
    explicit TTemplateRowDelegate(TShablonTreeView *view)
        : QStyledItemDelegate(view)
        , FView(view)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TAbstractGObject *item = Template(index);
        if (!item)
            return QStyledItemDelegate::sizeHint(option, index);
        const TRect b = item->GetBoundsRect();
        // The row adds a 5-pixel margin on each side, so a 40×20 template gives a 50×30 row.
        return QSize(b.Width() + 10, b.Height() + 10);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The row's text names the template for lookups and readers; the picture shows it.
        QStyleOptionViewItem plain(option);
        initStyleOption(&plain, index);
        // The text is cleared so that only the style's background and selection are drawn under
        // the picture.
        plain.text.clear();
        const QWidget *widget = plain.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
        TAbstractGObject *item = Template(index);
        if (!item)
            return;
        const QRect cell = option.rect;
        const TRect b = item->GetBoundsRect();
        painter->save();
        painter->setClipRect(cell);
        painter->setRenderHint(QPainter::Antialiasing);
        // The picture is centred, then shifted right by 5. For a cell from 0 to 200 and a 40-wide
        // template, x is 0 + 100 - 20 + 5 = 85. The clip keeps wide templates inside the cell.
        item->PaintTo(*painter, QPoint(cell.left() + cell.width() / 2 - b.Width() / 2 + 5, cell.top() + 5));
        painter->restore();
    }

private:
    TAbstractGObject *Template(const QModelIndex &index) const
    {
        TGObjectList *list = FView->Templates();
        const int row = index.row();
        // A missing list, or a row past the list's end, gives null, and the row is drawn plain.
        return list && row >= 0 && row < list->Count() ? list->Items(row) : nullptr;
    }

    TShablonTreeView *FView;
};

// An icon by its caption, anything else by its class.
QString Caption(const TAbstractGObject *item)
{
    const auto *icon = dynamic_cast<const TGIconObject *>(item);
    // An icon with an empty caption falls back to its class name.
    return icon && !icon->Caption().isEmpty() ? icon->Caption() : item->ClassName();
}

QByteArray ProcessTag()
{
    return QByteArray::number(QCoreApplication::applicationPid());
}

} // namespace

TShablonTreeView::TShablonTreeView(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setColumnCount(1);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new TTemplateRowDelegate(this));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

void TShablonTreeView::SetTemplates(TGObjectList *templates)
{
    FTemplates = templates;
    Rebuild();
}

void TShablonTreeView::Rebuild()
{
    // The current row is read before clear so that the same position can be reselected if it still
    // exists.
    const int current = CurrentTemplate();
    clear();
    const int count = FTemplates ? FTemplates->Count() : 0;
    for (int i = 0; i < count; ++i) {
        auto *item = new QTreeWidgetItem(this);
        item->setData(0, Qt::UserRole, i);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        item->setText(0, Caption(FTemplates->Items(i)));
    }
    if (current >= 0 && current < count)
        SetCurrentTemplate(current);
}

int TShablonTreeView::CurrentTemplate() const
{
    const QTreeWidgetItem *item = currentItem();
    // A current item that is not selected counts as none.
    return item && item->isSelected() ? indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item)) : -1;
}

void TShablonTreeView::SetCurrentTemplate(int index)
{
    if (QTreeWidgetItem *item = topLevelItem(index))
        setCurrentItem(item);
}

QString TShablonTreeView::MimeType()
{
    return QStringLiteral("application/x-korvane-template");
}

QMimeData *TShablonTreeView::TemplateMimeData(int index)
{
    auto *data = new QMimeData;
    // The payload is "pid:index", for example "4321:2".
    data->setData(MimeType(), ProcessTag() + ':' + QByteArray::number(index));
    return data;
}

int TShablonTreeView::TemplateIndexOf(const QMimeData *data)
{
    if (!data || !data->hasFormat(MimeType()))
        return -1;
    const QList<QByteArray> parts = data->data(MimeType()).split(':');
    // Data from another running copy carries a different pid and gives -1, because its index
    // points into another list.
    if (parts.size() != 2 || parts.at(0) != ProcessTag())
        return -1;
    bool ok = false;
    const int index = parts.at(1).toInt(&ok);
    return ok && index >= 0 ? index : -1;
}

void TShablonTreeView::startDrag(Qt::DropActions)
{
    // The offered actions are ignored and the drag is always a copy, so the source is never asked
    // to remove the row.
    QTreeWidget::startDrag(Qt::CopyAction);
}

QStringList TShablonTreeView::mimeTypes() const
{
    return {MimeType()};
}

QMimeData *TShablonTreeView::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    if (items.isEmpty())
        return nullptr;
    // Single selection means only the first item matters.
    return TemplateMimeData(indexOfTopLevelItem(items.first()));
}
