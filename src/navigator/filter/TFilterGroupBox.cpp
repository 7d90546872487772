/*
 * Puts the test and clear buttons above the filter editor and wires them up. Clear empties the
 * editor. Test opens the tester with the editor's current filter text, but only once SetManager
 * has supplied a server connection.
 */
#include "navigator/filter/TFilterGroupBox.h"

#include "navigator/filter/FilterDialogs.h"
#include "navigator/filter/TFilterEditor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFilterGroupBox::TFilterGroupBox(QWidget *Parent)
    : QGroupBox(DefaultTitle(), Parent)
    , FTest(new QPushButton(QStringLiteral("Проверить фильтр"), this))
    , FClear(new QPushButton(QStringLiteral("Очистить"), this))
    , FEditor(new TFilterEditor(this))
{
    auto *tools = new QHBoxLayout;
    tools->addWidget(FTest);
    tools->addWidget(FClear);
    tools->addStretch(1);
    auto *column = new QVBoxLayout(this);
    column->addLayout(tools);
    column->addWidget(FEditor, 1);
    // The button stays off until SetManager is called, and the click handler checks FManager as
    // well.
    FTest->setEnabled(false);
    connect(FClear, &QPushButton::clicked, FEditor, &TFilterEditor::ClearFilter);
    connect(FTest, &QPushButton::clicked, this, [this] {
        if (FManager)
            FilterDialogs::OpenFilterTester(window(), *FManager, FEditor->FilterStr());
    });
}

void TFilterGroupBox::SetManager(TNLServerCoonnectionManager &Manager)
{
    FManager = &Manager;
    // This also routes the editor's "..." picker to this manager's field list.
    FilterDialogs::UseServerFieldPicker(*FEditor, Manager);
    FTest->setEnabled(true);
}
