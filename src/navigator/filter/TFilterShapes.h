#pragma once
#include "TFilterItem.h"

#include <QList>
#include <optional>

// The elements the editor puts into its rows, and the shape an operator gives a condition.
namespace FilterShapes {

TFilterItem Connector(const QString &Text = QStringLiteral("and"));
TFilterItem Modificator(const QString &Text = QString());
TFilterItem Operand(TEditorOption Option, const QString &Text = QString());
TFilterItem Constant(const QString &Text);

QList<TFilterItem> RootRow();
QList<TFilterItem> GroupRow();

// The condition's new elements for the operator (lower-cased first), made from the old
// ones: the connector and the operands are taken over slot by slot. Nothing when the
// text is no operator of the menu.
std::optional<QList<TFilterItem>> ApplyOperator(QList<TFilterItem> Old, const QString &OperatorText);

// The two elements one more member of an "in" set adds.
QList<TFilterItem> SetElement();

} // namespace FilterShapes
