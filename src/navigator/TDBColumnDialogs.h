#pragma once
#include <QStringList>

class QWidget;
class TValueList;

// The navigator's column dialogs: "Выбор столбцов" (the fields of the grid, in order)
// and "Сохранение набора столбцов" (the name of a stored column set).
namespace TDBColumnDialogs {

// Captions: field name → caption. Fields: the current columns in, the chosen out.
bool ChooseFields(QWidget *Parent, const TValueList &Captions, QStringList &Fields);
// Sets: stored name → column set text; "Удалить" removes the focused set at once.
// Without the name box the dialog picks one of the stored sets.
bool AskSetName(QWidget *Parent, TValueList &Sets, QString &Name, bool WithNameBox);

} // namespace TDBColumnDialogs
