#pragma once
#include <QDialog>

class TGObjectList;
class TShablonTreeView;

// The template chooser "Доступные шаблоны": the project's templates drawn as in the
// templates panel; a double click confirms. Its placement is kept under WndPos.
class TShablonChooser : public QDialog
{
    Q_OBJECT
public:
    TShablonChooser(TGObjectList &templates, QWidget *parent = nullptr);

    // The chosen template's index; -1 when cancelled or nothing is selected.
    int ChosenIndex() const;
    TShablonTreeView *Tree() const { return FTree; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TShablonTreeView *FTree;
};
