#pragma once
#include "project/TTreeStructData.h"

#include <QStringList>
#include <QTreeWidget>

class TDBRecordCache;

// One grouping page: a tree of the records grouped by the page's fields, level by
// level. Two levels are built at once; expanding a node builds the next level of
// its children, so large inventories open quickly.
class TDBTreePage : public QTreeWidget
{
    Q_OBJECT
public:
    TDBTreePage(const TTreeStructData &Struct, const TDBRecordCache &Cache, QWidget *Parent = nullptr);

    const TTreeStructData &Struct() const { return FStruct; }
    bool IsBuilt() const { return FBuilt; }
    // Builds the tree from all records, restoring the expansion saved by Invalidate.
    void Build(const QStringList &AllNames);
    // Forgets the tree when it groups by one of Fields (every level when Force); the
    // expanded nodes are remembered for the next build.
    void Invalidate(const QStringList &Fields, bool Force);
    // The union of the selected groups' records.
    QStringList SelectedNames() const;

    static constexpr int kGroupImage = 142;

private:
    void BuildLevel(QTreeWidgetItem *Parent, int Level, int Depth, const QStringList &Names);
    void Expanded(QTreeWidgetItem *Item);
    static QString PathOf(const QTreeWidgetItem *Item);
    void Restore(QTreeWidgetItem *Item);

    TTreeStructData FStruct;
    const TDBRecordCache &FCache;
    bool FBuilt = false;
    QStringList FExpandedPaths;
};
