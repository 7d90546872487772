/*
 * Manages one filter row's children and looks up its elements. Children are owned through
 * unique_ptr, so removing one frees it and everything below it; Depth and the element lookups only
 * read.
 */
#include "TFilterTreeItem.h"

#include <algorithm>

TFilterTreeItem *TFilterTreeItem::AddChild(TRowKind Kind)
{
    FChildren.push_back(std::make_unique<TFilterTreeItem>(Kind, this));
    return FChildren.back().get();
}

void TFilterTreeItem::RemoveChild(const TFilterTreeItem *Child)
{
    // A pointer that is not a direct child removes nothing.
    auto it = std::find_if(FChildren.begin(), FChildren.end(), [Child](const auto &c) { return c.get() == Child; });
    if (it != FChildren.end())
        FChildren.erase(it);
}

int TFilterTreeItem::Depth() const
{
    int depth = 0;
    // Counts ancestors: the root gives 0 and its children give 1.
    for (const TFilterTreeItem *p = FParent; p; p = p->FParent)
        ++depth;
    return depth;
}

int TFilterTreeItem::GetOperadAbsIdx(int Index) const
{
    for (int i = 0; i < FFilter.size(); ++i)
        if (FFilter.at(i).Editor == eOperand && Index-- == 0)
            return i;
    return -1;
}

const TFilterItem *TFilterTreeItem::Operator() const
{
    for (const TFilterItem &item : FFilter)
        if (item.Editor == eMainFunction)
            return &item;
    return nullptr;
}
