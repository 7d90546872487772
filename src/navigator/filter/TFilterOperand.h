#pragma once
#include <QString>

// What an operand typed by the user may hold, and how it goes into a filter text.
namespace FilterOperand {

// Why the editor refuses the text ("" when it takes it): a line break cannot live in
// the line-oriented structure text, and parentheses that do not pair up would close
// or open the operand's own parentheses.
QString Refusal(const QString &Text);

// The operand as it goes between its parentheses in the filter text: as typed when
// the server reads it as one self-contained piece (parentheses paired, quotes closed,
// no line break), else as one quoted text value, so that no operand can change the
// filter around it.
QString FilterText(const QString &Text);

} // namespace FilterOperand
