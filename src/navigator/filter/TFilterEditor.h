#pragma once
#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TFilterTree;
class TFilterTreeItem;

// The filter editor: the tree of groups and conditions, each row a strip of clickable
// elements (connector, function, operand, operator, buttons). It edits a TFilterTree
// and gives its filter text and structure text.
class TFilterEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TFilterEditor(QWidget *Parent = nullptr);
    ~TFilterEditor() override;

    QString FilterStr() const;
    QString StructStr() const;
    void SetStructStr(const QString &Text);
    void ClearFilter();
    TFilterTree &Tree() { return *FTree; }

    // The "..." button of the operand box; the owner puts a field picker here.
    std::function<void(QLineEdit *Edit)> OnEditButtonClick;

    // Used by the rows' elements.
    void ElementClicked(TFilterTreeItem *Row, int Element, QWidget *Button);

signals:
    void Changed();

private:
    void Rebuild();
    void AddRows(TFilterTreeItem *Row, QTreeWidgetItem *Parent);
    void EditOperand(TFilterTreeItem *Row, int Element, QWidget *Button);
    void ShowOperatorMenu(TFilterTreeItem *Row, QWidget *Button);
    void ShowConnectorMenu(TFilterTreeItem *Row, int Element, QWidget *Button);
    void ShowFunctionMenu(TFilterTreeItem *Row, int Element, QWidget *Button);
    void Edited();

    std::unique_ptr<TFilterTree> FTree;
    QTreeWidget *FView;
};
