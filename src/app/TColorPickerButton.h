#pragma once
#include "gobjects/TColor.h"

#include <QToolButton>

class QMenu;

// A toolbar button that shows a colour and offers a palette, "no colour" where the
// colour may be none, and the system colour dialog. Choosing raises ColorChosen;
// SetColor only shows a colour.
class TColorPickerButton : public QToolButton
{
    Q_OBJECT
public:
    TColorPickerButton(const QString &name, const QString &hint, bool allowNone, QWidget *parent = nullptr);

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // What a user's choice does: shows the colour and raises ColorChosen.
    void ChooseColor(TColor value);

signals:
    void ColorChosen(TColor value);

private:
    void FillMenu(bool allowNone);
    void PickOther();
    void UpdateSwatch();

    TColor FColor = clBlack;
};
