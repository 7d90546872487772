/*
 * Provides the two drag-and-drop views of the tree structure dialog. The field list drags a
 * field's name plus its row, and the level chain drags a level's chain position. Each view accepts
 * the other view's format from any source and its own format only from itself. Drops become
 * signals (a level removed, a field moved, a field inserted or a level moved to a position) and
 * the views set a copy action so they move no items themselves, leaving the dialog to edit the
 * model and redraw.
 */
#include "TTreeStructViews.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace {
constexpr int kNameRole = Qt::UserRole + 1;

bool Accepts(const QMimeData *Data, const char *Mime, QObject *Source, QObject *Self, bool FromSelf)
{
    // FromSelf true requires the drag to start in Self; false requires another source.
    return Data->hasFormat(QLatin1String(Mime)) && ((Source == Self) == FromSelf);
}
} // namespace

TFieldListView::TFieldListView(QWidget *Parent) : QListWidget(Parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

QMimeData *TFieldListView::mimeData(const QList<QListWidgetItem *> &Items) const
{
    auto *data = new QMimeData;
    if (!Items.isEmpty()) {
        // Only the first selected item is carried: its field name for the chain view and its row
        // for moves within this list.
        data->setData(QLatin1String(TreeStructDrag::FieldMime()), Items.first()->data(kNameRole).toString().toUtf8());
        data->setData(QStringLiteral("application/x-korvane-row"), QByteArray::number(row(Items.first())));
    }
    return data;
}

void TFieldListView::dragEnterEvent(QDragEnterEvent *Event)
{
    if (Event->mimeData()->hasFormat(QLatin1String(TreeStructDrag::LevelMime())) ||
        Accepts(Event->mimeData(), TreeStructDrag::FieldMime(), Event->source(), this, true))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TFieldListView::dragMoveEvent(QDragMoveEvent *Event)
{
    // Moves are accepted anywhere; whether a drag is taken at all was decided in dragEnterEvent.
    Event->acceptProposedAction();
}

void TFieldListView::dropEvent(QDropEvent *Event)
{
    const QMimeData *data = Event->mimeData();
    // A level becomes LevelDropped with its chain position; a field from this list becomes
    // FieldMoved to the row under the cursor, or to the last row when dropped below all items.
    if (data->hasFormat(QLatin1String(TreeStructDrag::LevelMime())))
        emit LevelDropped(data->data(QLatin1String(TreeStructDrag::LevelMime())).toInt());
    else if (Event->source() == this) {
        const int from = data->data(QStringLiteral("application/x-korvane-row")).toInt();
        const QListWidgetItem *target = itemAt(Event->position().toPoint());
        emit FieldMoved(from, target ? row(target) : count() - 1);
    }
    Event->setDropAction(Qt::CopyAction); // the view itself moves nothing
    Event->accept();
}

TLevelChainView::TLevelChainView(QWidget *Parent) : QTreeWidget(Parent)
{
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

int TLevelChainView::Position(const QTreeWidgetItem *Item)
{
    if (!Item)
        return -1;
    int depth = 0;
    // Depth is the number of ancestors, so the outermost level is 0.
    for (const QTreeWidgetItem *p = Item->parent(); p; p = p->parent())
        ++depth;
    return depth;
}

QStringList TLevelChainView::mimeTypes() const
{
    return {QLatin1String(TreeStructDrag::LevelMime())};
}

QMimeData *TLevelChainView::mimeData(const QList<QTreeWidgetItem *> &Items) const
{
    auto *data = new QMimeData;
    if (!Items.isEmpty())
        data->setData(QLatin1String(TreeStructDrag::LevelMime()), QByteArray::number(Position(Items.first())));
    return data;
}

void TLevelChainView::dragEnterEvent(QDragEnterEvent *Event)
{
    const QMimeData *data = Event->mimeData();
    if (data->hasFormat(QLatin1String(TreeStructDrag::FieldMime())) ||
        Accepts(data, TreeStructDrag::LevelMime(), Event->source(), this, true))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TLevelChainView::dragMoveEvent(QDragMoveEvent *Event)
{
    Event->acceptProposedAction();
}

int TLevelChainView::DropPosition(const QPoint &At) const
{
    const QTreeWidgetItem *target = itemAt(At);
    if (!target) {
        int depth = 0;
        // Off any row the drop goes below the deepest level: the loop walks the first-child path,
        // so three levels (depth 2) give 3 and an empty view gives 0.
        for (const QTreeWidgetItem *i = topLevelItem(0); i && i->childCount(); i = i->child(0))
            ++depth;
        return topLevelItemCount() ? depth + 1 : 0;
    }
    // The upper part of a row puts the new level above it, else below it.
    const QRect r = visualItemRect(target);
    // Example: a drop on the lower half of the level at depth 1 gives position 2.
    return Position(target) + (At.y() < r.center().y() ? 0 : 1);
}

void TLevelChainView::dropEvent(QDropEvent *Event)
{
    const QMimeData *data = Event->mimeData();
    const int position = DropPosition(Event->position().toPoint());
    // A level drag from this view carries its old position with the new one; any other accepted
    // drop is a field carrying its name.
    if (data->hasFormat(QLatin1String(TreeStructDrag::LevelMime())))
        emit LevelDropped(data->data(QLatin1String(TreeStructDrag::LevelMime())).toInt(), position);
    else
        emit FieldDropped(QString::fromUtf8(data->data(QLatin1String(TreeStructDrag::FieldMime()))), position);
    // A copy action keeps the base view from removing the dragged item; the dialog redraws the
    // chain from the model.
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
}
