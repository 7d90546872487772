#pragma once
#include <QDialog>
#include <QList>

class QTreeWidget;
class TGObjEditor;

// The map choice dialog "Выбор схемы": one checkable node per map (all checked at the
// start), its title editable in place (renaming the map), its preview and comment below.
class TMapChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    TMapChoiceDialog(const QList<TGObjEditor *> &maps, QWidget *parent = nullptr);

    // The checked maps in tree order.
    QList<TGObjEditor *> Checked() const;
    void SetAllChecked(bool checked);
    QTreeWidget *Tree() const { return FTree; }

private:
    QList<TGObjEditor *> FMaps;
    QTreeWidget *FTree;
};
