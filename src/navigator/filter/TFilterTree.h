#pragma once
#include "TFilterTreeItem.h"

#include <QString>
#include <QStringList>

// The filter editor's tree of groups and conditions apart from any widget: the edits
// the editor's clicks make, the filter text sent to the server and the structure text
// the program stores, read in both directions.
class TFilterTree
{
public:
    // Bounds on what a stored structure can build, so a damaged one cannot exhaust memory
    // or the stack.
    static constexpr int kMaxDepth = 32;
    static constexpr int kMaxRows = 2000;

    TFilterTree();

    TFilterTreeItem *Root() { return &FRoot; }
    const TFilterTreeItem *Root() const { return &FRoot; }

    void ClearFilter();
    TFilterTreeItem *AddCondition(TFilterTreeItem *Parent); // a new "=" with two empty operands
    TFilterTreeItem *AddGroup(TFilterTreeItem *Parent);
    void DeleteRow(TFilterTreeItem *Row);
    // Reshapes the condition; false (and nothing changed) for a text not in the menu.
    bool ApplyOperator(TFilterTreeItem *Row, const QString &OperatorText);
    // A connector or a function from the menus; false for any other text.
    bool SetChoice(TFilterTreeItem *Row, int Element, const QString &Text);
    // The refusal text when the operand cannot take the text, "" once it is set.
    QString SetOperand(TFilterTreeItem *Row, int Element, const QString &Text);
    // "in" sets: a new empty member before the add button; removing the member whose
    // delete button is at Button.
    void AddSetElement(TFilterTreeItem *Row);
    void DeleteSetElement(TFilterTreeItem *Row, int Button);

    QString FilterStr() const;
    QString StructStr() const;
    // Rebuilds the tree from a structure text; what had to be skipped or replaced is
    // described in Problems (one line each) when given.
    void SetStructStr(const QString &Text, QStringList *Problems = nullptr);

    int RowCount() const;
    // Whether the row is still part of the tree (a widget may outlive it).
    bool Contains(const TFilterTreeItem *Row) const;

private:
    void RemoveFirstConnectors(TFilterTreeItem *Row);
    TFilterTreeItem FRoot;
};
