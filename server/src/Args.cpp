/*
 * Parse walks argv from index `first`. Anything not starting with "--" is kept in order as a word.
 * A listed flag is stored as "1", and a valued option takes the next element. Value and Flag both
 * read the same map, so Flag is true for any parsed option, valued or not. When an option repeats,
 * the last value wins.
 */
#include "Args.h"

#include <algorithm>

namespace ledger {

bool TArgs::Parse(int argc, char **argv, int first, const std::vector<std::string> &valued,
                  const std::vector<std::string> &flags, std::string &error)
{
    for (int i = first; i < argc; ++i) {
        std::string arg = argv[i];
        // A single-dash argument such as "-x" is not an option here and is kept as a word.
        if (arg.rfind("--", 0) != 0) {
            FWords.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2);
        if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
            FValues[name] = "1";
        } else if (std::find(valued.begin(), valued.end(), name) != valued.end()) {
            // A valued option as the last argument, e.g. a trailing "--db", fails instead of
            // reading past argv.
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            // The next element is taken as is, even when it begins with "--".
            FValues[name] = argv[++i];
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

std::optional<std::string> TArgs::Value(const std::string &name) const
{
    auto it = FValues.find(name);
    if (it == FValues.end())
        return std::nullopt;
    return it->second;
}

bool TArgs::Flag(const std::string &name) const
{
    return FValues.count(name) != 0;
}

} // namespace ledger
