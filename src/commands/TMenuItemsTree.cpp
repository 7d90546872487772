/*
 * Defines a QTreeWidget that handles its own drops instead of the view's default. Entries dragged
 * from the entry lists become new items through the maker callback. The tree's own items are
 * detached and moved. Both paths place the item by the rule in PlaceAt and then emit ItemsChanged.
 */
#include "commands/TMenuItemsTree.h"

#include "commands/TMenuEntryList.h"
#include "project/TMenuList.h"

#include <QDropEvent>
#include <QMimeData>

namespace {

bool IsSubmenu(const QTreeWidgetItem *Item)
{
    // The item's kind is read from column 0 at kKindRole.
    return Item && Item->data(0, TMenuItemsTree::kKindRole).toInt() == TMenuList::ikSubmenu;
}

bool IsInside(const QTreeWidgetItem *Item, const QTreeWidgetItem *Ancestor)
{
    // Walks up from Item through its parents. Item itself counts, so IsInside(x, x) is true.
    for (; Item; Item = Item->parent())
        if (Item == Ancestor)
            return true;
    return false;
}

} // namespace

TMenuItemsTree::TMenuItemsTree(QWidget *Parent) : QTreeWidget(Parent)
{
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

bool TMenuItemsTree::Accepts(const QMimeData *Data) const
{
    // The second format is the one a Qt item view uses when its own rows are dragged, so moves
    // within the tree pass too.
    return Data && (Data->hasFormat(TMenuEntryList::kMimeType) ||
                    Data->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist")));
}

void TMenuItemsTree::dragEnterEvent(QDragEnterEvent *Event)
{
    if (Accepts(Event->mimeData()))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TMenuItemsTree::dragMoveEvent(QDragMoveEvent *Event)
{
    if (Accepts(Event->mimeData()))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TMenuItemsTree::PlaceAt(QTreeWidgetItem *Item, QTreeWidgetItem *Target)
{
    if (!Target) {
        addTopLevelItem(Item);
    } else if (IsSubmenu(Target)) {
        // The item becomes the submenu's first child, and the submenu is expanded so the placed
        // item is visible.
        Target->insertChild(0, Item);
        Target->setExpanded(true);
    } else if (QTreeWidgetItem *parent = Target->parent()) {
        parent->insertChild(parent->indexOfChild(Target) + 1, Item);
    } else {
        insertTopLevelItem(indexOfTopLevelItem(Target) + 1, Item);
    }
    setCurrentItem(Item);
}

bool TMenuItemsTree::DropAt(const QMimeData *Data, QPoint At, bool FromHere)
{
    QTreeWidgetItem *target = itemAt(At);
    int kind = 0, row = 0;
    if (TMenuEntryList::Decode(Data, kind, row)) {
        // Without a maker, or when the maker returns null, a list entry is refused.
        QTreeWidgetItem *item = FMakeItem ? FMakeItem(kind, row) : nullptr;
        if (!item)
            return false;
        PlaceAt(item, target);
        emit ItemsChanged();
        return true;
    }
    // One of the tree's own items: the one being dragged is the current one.
    QTreeWidgetItem *moved = currentItem();
    // Refuses a drop onto the moved item or anything inside it, which would put a subtree into
    // itself.
    if (!FromHere || !moved || IsInside(target, moved))
        return false;
    // The item is taken out before PlaceAt, so the target's index is measured in the tree without
    // it. Dropping the 1st top-level item on the 3rd leaves that one 2nd, and the item goes to
    // index 2, right after it.
    QTreeWidgetItem *parent = moved->parent();
    if (parent)
        parent->takeChild(parent->indexOfChild(moved));
    else
        takeTopLevelItem(indexOfTopLevelItem(moved));
    PlaceAt(moved, target);
    expandItem(moved);
    emit ItemsChanged();
    return true;
}

void TMenuItemsTree::dropEvent(QDropEvent *Event)
{
    if (!DropAt(Event->mimeData(), Event->position().toPoint(), Event->source() == this)) {
        Event->ignore();
        return;
    }
    // Whatever moved is in place already; the view must not remove the dragged rows.
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
}
