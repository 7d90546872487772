#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ledger {

using TCsvRow = std::vector<std::string>;

// Comma-separated rows: fields in double quotes may hold commas, line ends and
// doubled quotes. False with a message on an unclosed quote.
bool ParseCsv(std::string_view text, std::vector<TCsvRow> &rows, std::string &error);
// One row, fields quoted where needed, ended by CR LF.
std::string CsvLine(const TCsvRow &row);

} // namespace ledger
