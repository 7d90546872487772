#pragma once
#include "LedgerTypes.h"

#include <string>
#include <string_view>

namespace ledger {

// The map property text: eleven URL-encoded INI lines in a fixed order.
std::string BuildMapPropText(const TMapRow &row);
// Missing keys read as empty; false on a bad escape.
bool ParseMapPropText(std::string_view text, TMapRow &row);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", hexadecimal digits in either case.
bool IsGuid(std::string_view text);

// Whether a rights list (items one per line) names the login or "~All~".
bool ListAdmits(const std::string &list, const std::string &login);

} // namespace ledger
