#pragma once
#include <QTreeWidget>

#include <functional>

// The items of the menu being edited. Built-in actions and commands are dragged onto
// it from their lists, and its own items are moved by dragging, the same way: dropped
// on a submenu an item becomes its first child, dropped on another item it goes right
// after it, dropped on empty space it goes to the end.
class TMenuItemsTree : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr int kKindRole = Qt::UserRole;

    // Makes the tree item for an entry dragged from a list (kind and row), or null.
    using TMakeItem = std::function<QTreeWidgetItem *(int Kind, int Row)>;

    explicit TMenuItemsTree(QWidget *Parent = nullptr);
    void SetMakeItem(TMakeItem Make) { FMakeItem = std::move(Make); }

    // Puts the item where a drop on Target puts it (Target null: the end).
    void PlaceAt(QTreeWidgetItem *Item, QTreeWidgetItem *Target);
    // A drop of Data at the viewport point At; FromHere when it was dragged out of this
    // tree. False when nothing was placed.
    bool DropAt(const QMimeData *Data, QPoint At, bool FromHere);

signals:
    void ItemsChanged();

protected:
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

private:
    bool Accepts(const QMimeData *Data) const;

    TMakeItem FMakeItem;
};
