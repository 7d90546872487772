#pragma once
#include <optional>
#include <string>

namespace ledger {

// A new password: the first line of a file, or typed twice at the terminal
// without echo, or one line of standard input when that is not a terminal.
std::optional<std::string> ReadNewPassword(const std::optional<std::string> &file, std::string &error);

} // namespace ledger
