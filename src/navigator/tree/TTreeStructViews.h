#pragma once
#include <QListWidget>
#include <QTreeWidget>

// The drag and drop of the tree structure dialog: fields go from the field list onto
// the level chain, levels move within the chain or back onto the field list.
namespace TreeStructDrag {
inline const char *FieldMime() { return "application/x-korvane-field"; }
inline const char *LevelMime() { return "application/x-korvane-level"; }
} // namespace TreeStructDrag

// The field list: drags out field names, takes levels dropped back (which removes them).
class TFieldListView : public QListWidget
{
    Q_OBJECT
public:
    explicit TFieldListView(QWidget *Parent = nullptr);

signals:
    void LevelDropped(int Level);
    void FieldMoved(int From, int To);

protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> &Items) const override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;
};

// The level chain: each level the only child of the one above it.
class TLevelChainView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TLevelChainView(QWidget *Parent = nullptr);
    // The chain position of an item (0 the outermost), -1 for none.
    static int Position(const QTreeWidgetItem *Item);

signals:
    void FieldDropped(const QString &Field, int Position);
    void LevelDropped(int From, int Position);

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &Items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

private:
    int DropPosition(const QPoint &At) const;
};
