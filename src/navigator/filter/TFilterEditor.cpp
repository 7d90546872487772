/*
 * Shows a TFilterTree in a QTreeWidget, with one TFilterRowWidget per tree node, and turns clicks
 * on row elements into tree edits. ElementClicked dispatches by element kind to a popup menu, to
 * the in-place operand box, or to a direct tree call. Every change goes through Edited, which
 * emits Changed and queues a full Rebuild. Rebuild discards all row widgets and recreates them
 * from the tree's root, so a row widget never outlives one edit. ElementClicked and the commit
 * handler check FTree->Contains before touching a row.
 */
#include "TFilterEditor.h"

#include "TFilterMenus.h"
#include "TFilterOperandEdit.h"
#include "TFilterRowWidget.h"
#include "TFilterTree.h"

#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

TFilterEditor::TFilterEditor(QWidget *Parent) : QWidget(Parent), FTree(std::make_unique<TFilterTree>())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FView = new QTreeWidget(this);
    FView->setHeaderHidden(true);
    // Neither selection nor focus is used: rows act only through their element buttons.
    FView->setSelectionMode(QAbstractItemView::NoSelection);
    FView->setFocusPolicy(Qt::NoFocus);
    // The single column sizes to its row widgets instead of to the view's width.
    FView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FView->header()->setStretchLastSection(false);
    layout->addWidget(FView);
    // Fills the view from the new tree at once.
    Rebuild();
}

TFilterEditor::~TFilterEditor() = default;

QString TFilterEditor::FilterStr() const
{
    return FTree->FilterStr();
}

QString TFilterEditor::StructStr() const
{
    return FTree->StructStr();
}

void TFilterEditor::SetStructStr(const QString &Text)
{
    FTree->SetStructStr(Text);
    // SetStructStr and ClearFilter replace the tree's content, so they go through Edited just as a
    // click does: the rows are rebuilt and Changed is emitted.
    Edited();
}

void TFilterEditor::ClearFilter()
{
    FTree->ClearFilter();
    Edited();
}

void TFilterEditor::Edited()
{
    // Rows are rebuilt after the click or key that changed them has been handled.
    QTimer::singleShot(0, this, &TFilterEditor::Rebuild);
    // Changed is emitted before the queued rebuild runs; FilterStr reads the tree, so it already
    // gives the new text.
    emit Changed();
}

void TFilterEditor::Rebuild()
{
    // An operand box that goes with its row must not commit into a row already gone.
    for (TFilterOperandEdit *edit : findChildren<TFilterOperandEdit *>())
        edit->blockSignals(true);
    // Clearing the view destroys every item and its row widget, along with any open operand box
    // inside one.
    FView->clear();
    AddRows(FTree->Root(), nullptr);
    FView->expandAll();
}

void TFilterEditor::AddRows(TFilterTreeItem *Row, QTreeWidgetItem *Parent)
{
    // Each tree node becomes one item. The root has no parent item and sits at the top level, and
    // the recursion goes as deep as the groups nest.
    auto *item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(FView);
    FView->setItemWidget(item, 0, new TFilterRowWidget(this, Row));
    for (const auto &child : Row->Children())
        AddRows(child.get(), item);
}

void TFilterEditor::ElementClicked(TFilterTreeItem *Row, int Element, QWidget *Button)
{
    // A click can come from a row the tree no longer holds, or carry an index past the row's
    // elements; both are ignored.
    if (!FTree->Contains(Row) || Element < 0 || Element >= Row->FFilter.size())
        return;
    switch (Row->FFilter.at(Element).Editor) {
    case eMainFunction:
        ShowOperatorMenu(Row, Button);
        return;
    case eOperand:
        EditOperand(Row, Element, Button);
        return;
    case eModificator:
        ShowFunctionMenu(Row, Element, Button);
        return;
    case eConector:
        ShowConnectorMenu(Row, Element, Button);
        return;
    case eDeleteButton:
        // In an "in" row each set element carries its own delete button, and the condition's
        // delete button comes last. So only the last one removes the row, and any earlier one
        // removes just its element.
        if (Element == Row->FFilter.size() - 1)
            FTree->DeleteRow(Row);
        else
            FTree->DeleteSetElement(Row, Element);
        break;
    case eAddToSetButton:
        FTree->AddSetElement(Row);
        break;
    case eAddItemButton:
        FTree->AddCondition(Row);
        break;
    case eAddItemGroupButton:
        FTree->AddGroup(Row);
        break;
    default:
        return;
    }
    // The menu and operand cases return early because their own handlers call Edited once the user
    // has chosen. The button cases change the tree right away.
    Edited();
}

void TFilterEditor::EditOperand(TFilterTreeItem *Row, int Element, QWidget *Button)
{
    // The clicked button's parent is its row widget; without one there is nowhere to put the box.
    auto *rowWidget = qobject_cast<TFilterRowWidget *>(Button->parentWidget());
    if (!rowWidget)
        return;
    auto *edit = new TFilterOperandEdit(Row->FFilter.at(Element).Text, rowWidget);
    // The box is at least as wide as the button or 100, whichever is larger, plus 24 for its "..."
    // button; an 80-pixel button gives 124.
    edit->setMinimumWidth(qMax(100, Button->width()) + 24);
    // The box takes the button's place in the row layout. The button is only hidden, and both go
    // away at the next Rebuild.
    rowWidget->layout()->replaceWidget(Button, edit);
    Button->hide();
    connect(edit, &TFilterOperandEdit::EditButtonClicked, this, [this](QLineEdit *e) {
        if (OnEditButtonClick)
            OnEditButtonClick(e);
    });
    // Queued, so that the rebuild, which deletes this box, runs only after the key handler that
    // cancelled has returned.
    connect(edit, &TFilterOperandEdit::Cancelled, this, &TFilterEditor::Rebuild, Qt::QueuedConnection);
    connect(edit, &TFilterOperandEdit::Committed, this, [this, Row, Element, edit](const QString &Text) {
        // The row may have been removed while the box was open.
        if (!FTree->Contains(Row))
            return;
        const QString refusal = FTree->SetOperand(Row, Element, Text);
        // A refused value shows its reason as a tooltip under the box. Edited still runs, so the
        // row is redrawn from whatever the tree now holds.
        if (!refusal.isEmpty())
            QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), refusal, edit);
        Edited();
    });
    edit->show();
    edit->Start();
}

void TFilterEditor::ShowOperatorMenu(TFilterTreeItem *Row, QWidget *Button)
{
    QMenu menu(this);
    for (const FilterMenus::TChoice &choice : FilterMenus::Operators())
        menu.addAction(choice.Caption, this, [this, Row, text = choice.Text] {
            FTree->ApplyOperator(Row, text);
            Edited();
        });
    menu.exec(Button->mapToGlobal(QPoint(0, Button->height())));
}

void TFilterEditor::ShowConnectorMenu(TFilterTreeItem *Row, int Element, QWidget *Button)
{
    QMenu menu(this);
    for (const FilterMenus::TChoice &choice : FilterMenus::Connectors())
        menu.addAction(choice.Caption, this, [this, Row, Element, text = choice.Text] {
            FTree->SetChoice(Row, Element, text);
            Edited();
        });
    menu.exec(Button->mapToGlobal(QPoint(0, Button->height())));
}

void TFilterEditor::ShowFunctionMenu(TFilterTreeItem *Row, int Element, QWidget *Button)
{
    QMenu menu(this);
    for (const FilterMenus::TFunctionGroup &group : FilterMenus::Functions()) {
        QMenu *sub = menu.addMenu(group.Caption);
        for (const QString &function : group.Functions)
            sub->addAction(function, this, [this, Row, Element, function] {
                FTree->SetChoice(Row, Element, function);
                Edited();
            });
    }
    // The no-function item passes an empty text, which clears the element's function.
    menu.addAction(FilterMenus::NoFunctionCaption(), this, [this, Row, Element] {
        FTree->SetChoice(Row, Element, QString());
        Edited();
    });
    menu.exec(Button->mapToGlobal(QPoint(0, Button->height())));
}
