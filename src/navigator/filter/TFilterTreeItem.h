#pragma once
#include "TFilterItem.h"

#include <QList>

#include <memory>
#include <vector>

// One row of the filter tree: the root, a group of conditions or a condition, with
// its elements in drawing order and the rows under it.
class TFilterTreeItem
{
public:
    enum TRowKind { rkRoot, rkGroup, rkCondition };

    TFilterTreeItem(TRowKind Kind, TFilterTreeItem *Parent) : FKind(Kind), FParent(Parent) {}

    TRowKind Kind() const { return FKind; }
    TFilterTreeItem *Parent() const { return FParent; }
    QList<TFilterItem> FFilter;

    const std::vector<std::unique_ptr<TFilterTreeItem>> &Children() const { return FChildren; }
    TFilterTreeItem *AddChild(TRowKind Kind);
    // Removes the row and everything under it.
    void RemoveChild(const TFilterTreeItem *Child);
    int Depth() const;

    bool HasConnector() const { return !FFilter.isEmpty() && FFilter.first().Editor == eConector; }
    // The position of the Index-th operand among the elements, -1 when there is none.
    int GetOperadAbsIdx(int Index) const;
    // The operator element, nullptr when the row has none.
    const TFilterItem *Operator() const;

private:
    TRowKind FKind;
    TFilterTreeItem *FParent;
    std::vector<std::unique_ptr<TFilterTreeItem>> FChildren;
};
