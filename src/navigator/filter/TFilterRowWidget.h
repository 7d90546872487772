#pragma once
#include <QWidget>

class TFilterEditor;
class TFilterTreeItem;

// One row of the filter editor: its elements left to right as flat buttons and labels.
class TFilterRowWidget : public QWidget
{
    Q_OBJECT
public:
    TFilterRowWidget(TFilterEditor *Editor, TFilterTreeItem *Row, QWidget *Parent = nullptr);
    // The operand's place in the row, swapped for an edit box while it is edited.
    QWidget *ElementWidget(int Element) const;
};
