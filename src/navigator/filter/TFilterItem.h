#pragma once
#include <QColor>
#include <QRect>
#include <QString>

// The kind of one element of a filter row; the ordinal is written into the structure text.
enum TEditorType {
    eMainFunction = 0,
    eOperand = 1,
    eModificator = 2,
    eGroup = 3,
    eRoot = 4,
    eConector = 5,
    eDeleteButton = 6,
    eAddToSetButton = 7,
    eAddItemButton = 8,
    eAddItemGroupButton = 9,
    eConstant = 10
};

// The kind of input an operand expects; kept with the operand for whoever edits it.
enum TEditorOption { eoComboValue, eoComboField, eoComboFieldAndValue, eoEdit };

// One clickable element of a filter row.
struct TFilterItem
{
    bool Hot = false;
    bool Focused = false;
    QString Text;
    QString Hint;
    QString DefText;
    QColor Color = Qt::black;
    QColor DefColor = Qt::gray;
    TEditorType Editor = eConstant;
    bool Bold = false;
    TEditorOption EditorOption = eoComboFieldAndValue;
    QRect BoundsRect;
    int ImageIndex = -1;
    int ForceWidth = 0;

    bool IsButton() const
    {
        return Editor == eDeleteButton || Editor == eAddToSetButton || Editor == eAddItemButton ||
               Editor == eAddItemGroupButton;
    }
};
