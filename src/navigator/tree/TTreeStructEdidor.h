#pragma once
#include "TTreeStructEditModel.h"

#include <QDialog>
#include <QIcon>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTreeWidgetItem;
class QWidget;
class TFieldListView;
class TLevelChainView;
class TTreeStructList;
class TValueList;

// "Набор страниц дерева": edits copies of the grouping pages; OK hands them back.
class TTreeStructEdidor : public QDialog
{
    Q_OBJECT
public:
    // Images: the tool images offered under "Иконка" (their numbers when empty).
    TTreeStructEdidor(const TTreeStructList &Source, QList<TTreeStructEditModel::TField> Fields,
                      const QList<QIcon> &Images, QWidget *Parent = nullptr);

    TTreeStructEditModel &Model() { return FModel; }
    // The list replaced by the edited pages (what OK does to the program's list).
    void ApplyTo(TTreeStructList &Target);

    QListWidget *StructList() const { return FStructList; }
    TLevelChainView *TreeStruct() const { return FTreeStruct; }
    TFieldListView *FullFieldList() const { return FFullFieldList; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QWidget *BuildStructures();
    QWidget *BuildFields();
    QWidget *BuildDetails(const QList<QIcon> &Images);
    void FillStructList();
    void FillFields();
    void ShowDetails();
    void FillChain();
    void StructRowChanged(int Row);
    void WriteBackDetails();

    TTreeStructEditModel FModel;
    QList<QIcon> FImages;
    QListWidget *FStructList = nullptr;
    TFieldListView *FFullFieldList = nullptr;
    QLineEdit *FFieldFilter = nullptr;
    TLevelChainView *FTreeStruct = nullptr;
    QComboBox *FImage = nullptr;
    QLineEdit *FCaption = nullptr;
    QLineEdit *FHint = nullptr;
    QWidget *FDetails = nullptr;
    bool FFilling = false;
};

// The navigator's "Изменить набор страниц дерева": true when the list was replaced
// (the caller then rebuilds its pages and marks the project modified).
bool EditTreeStructs(QWidget *Parent, TTreeStructList &List, const TValueList &ServerFields,
                     const QList<QIcon> &Images = {});
