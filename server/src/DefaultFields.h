#pragma once
#include "UrlIni.h"

namespace ledger {

// The field list a new inventory starts with: the fields the program's views
// ask for by name, with their captions.
const TPairs &DefaultFields();

} // namespace ledger
