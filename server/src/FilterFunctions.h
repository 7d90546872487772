#pragma once
#include "FilterNodes.h"

#include <string_view>

namespace ledger {

struct TFunctionInfo
{
    const char *name;
    size_t minArgs;
    size_t maxArgs;
    TFunction function;
};

// The functions a filter may call, by name without regard to case; nullptr
// for every other name.
const TFunctionInfo *FindFunction(std::string_view name);

// The type names "cast" and "convert" accept.
bool IsCastType(std::string_view name);

} // namespace ledger
