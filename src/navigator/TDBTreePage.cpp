/*
 * Builds the grouping tree lazily. Build fills the root and the two levels below it through
 * BuildLevel, and each expansion builds the next level for those children not yet marked built.
 * Every item carries, in data roles on column 0, its records (rNames), whether its children exist
 * (rBuilt), the level its children group by (rLevel) and its group key (rKey). Invalidate saves
 * the expanded nodes as key paths and clears the tree, and the next Build reopens the nodes whose
 * paths were saved.
 */
#include "navigator/TDBTreePage.h"

#include "navigator/DBGrouping.h"
#include "navigator/TDBRecordCache.h"

#include <QHeaderView>
#include <QSet>
#include <QStyle>

namespace {

// The roles start at Qt::UserRole, so they stay clear of the text and icon roles the items also
// use.
enum TRole { rNames = Qt::UserRole, rBuilt, rLevel, rKey };

} // namespace

TDBTreePage::TDBTreePage(const TTreeStructData &Struct, const TDBRecordCache &Cache, QWidget *Parent)
    : QTreeWidget(Parent), FStruct(Struct), FCache(Cache)
{
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemExpanded, this, &TDBTreePage::Expanded);
}

void TDBTreePage::Build(const QStringList &AllNames)
{
    clear();
    FBuilt = true;
    invisibleRootItem()->setData(0, rNames, AllNames);
    // This starts at level 0 with depth 0, so the top groups and their subgroups are made now, and
    // nothing deeper.
    BuildLevel(invisibleRootItem(), 0, 0, AllNames);
    // Restore runs after the whole first build. Each node it expands emits itemExpanded, and
    // Expanded then builds the levels below it.
    for (int i = 0; i < topLevelItemCount(); ++i)
        Restore(topLevelItem(i));
}

void TDBTreePage::BuildLevel(QTreeWidgetItem *Parent, int Level, int Depth, const QStringList &Names)
{
    // Depth counts levels made in this call, so one call makes at most two levels. For example,
    // with three grouping fields, Build makes the groups of fields 0 and 1. Expanding a field-0
    // group then gives each child its field-2 groups, and stops there because Level reaches 3.
    if (Depth >= 2 || Level >= int(FStruct.Levels().size()))
        return;
    // The mark is set before the children exist, so Expanded skips this item later. When the guard
    // above returns early, the mark stays unset.
    Parent->setData(0, rBuilt, true);
    const QMap<QString, QStringList> groups = DBGrouping::Group(FCache, Names, FStruct.Levels()[Level].GroupField);
    // The icon is static, so it is taken from the style of the first page that builds and is
    // shared by every page after that.
    static const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    for (auto group = groups.constBegin(); group != groups.constEnd(); ++group) {
        auto *item = new QTreeWidgetItem(Parent);
        // Records with an empty group value form a group shown under EmptyCaption, while rKey
        // keeps the empty key so its path stays distinct.
        item->setText(0, group.key().isEmpty() ? DBGrouping::EmptyCaption() : group.key());
        item->setIcon(0, icon);
        item->setData(0, rNames, group.value());
        item->setData(0, rLevel, Level + 1);
        item->setData(0, rKey, group.key());
        BuildLevel(item, Level + 1, Depth + 1, group.value());
    }
}

void TDBTreePage::Expanded(QTreeWidgetItem *Item)
{
    // Only the children get their next level. Each child that has just become visible then already
    // has children of its own and can be expanded.
    for (int i = 0; i < Item->childCount(); ++i) {
        QTreeWidgetItem *child = Item->child(i);
        if (!child->data(0, rBuilt).toBool())
            BuildLevel(child, child->data(0, rLevel).toInt(), 0, child->data(0, rNames).toStringList());
    }
}

QString TDBTreePage::PathOf(const QTreeWidgetItem *Item)
{
    QStringList keys;
    for (; Item; Item = Item->parent())
        keys.prepend(Item->data(0, rKey).toString());
    // The keys run from the root, whose key is empty, down to Item. Because of this, two groups
    // with the same key under different parents get different paths.
    return keys.join(QChar(0x1F));
}

void TDBTreePage::Restore(QTreeWidgetItem *Item)
{
    // A node is reopened only when its own path was saved. Its children are visited only under a
    // parent that was reopened.
    if (!FExpandedPaths.contains(PathOf(Item)))
        return;
    Item->setExpanded(true);
    for (int i = 0; i < Item->childCount(); ++i)
        Restore(Item->child(i));
}

void TDBTreePage::Invalidate(const QStringList &Fields, bool Force)
{
    if (!FBuilt)
        return;
    // Force makes the page affected whatever the fields are. Otherwise the page is affected when
    // any level groups by one of Fields, compared case-insensitively.
    bool affected = Force;
    for (const TLevelProp &level : FStruct.Levels())
        for (const QString &field : Fields)
            affected = affected || level.GroupField.compare(field, Qt::CaseInsensitive) == 0;
    if (!affected)
        return;
    // The paths are read from the live items, so they must be gathered before clear(). A second
    // Invalidate before the next Build returns at the FBuilt check, which keeps the paths of the
    // last built tree.
    FExpandedPaths.clear();
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->isExpanded())
            FExpandedPaths << PathOf(*it);
    clear();
    FBuilt = false;
}

// Records are merged in selection order, and each is kept once, at its first appearance. Selecting
// a group together with its subgroup therefore gives each record once.
QStringList TDBTreePage::SelectedNames() const
{
    QStringList names;
    QSet<QString> seen;
    for (const QTreeWidgetItem *item : selectedItems())
        for (const QString &name : item->data(0, rNames).toStringList())
            if (!seen.contains(name)) {
                seen.insert(name);
                names << name;
            }
    return names;
}
