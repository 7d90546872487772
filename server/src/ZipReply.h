#pragma once
#include <string>

namespace ledger {

// A ZIP archive in memory holding one entry; empty on failure.
std::string ZipOneEntry(const std::string &entryName, const std::string &content);

} // namespace ledger
