#pragma once
#include <QString>

class QLineEdit;
class QWidget;
class TFilterEditor;
class TNLServerCoonnectionManager;

// The doors into the filter dialogs for the window and the map properties dialog.
namespace FilterDialogs {

// "Проверить фильтр": the tester with the filter, modal.
void OpenFilterTester(QWidget *Parent, TNLServerCoonnectionManager &Manager, const QString &Filter);
// Offers the server's fields under the box; the chosen name replaces its text.
void PickServerField(QLineEdit *Edit, TNLServerCoonnectionManager &Manager);
// Makes the editor's "..." button pick a server field.
void UseServerFieldPicker(TFilterEditor &Editor, TNLServerCoonnectionManager &Manager);

} // namespace FilterDialogs
