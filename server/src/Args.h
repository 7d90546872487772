#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ledger {

// "--name value" options and the words between them.
class TArgs
{
public:
    // Options named in `flags` take no value. False with a message on a bad option.
    bool Parse(int argc, char **argv, int first, const std::vector<std::string> &valued,
               const std::vector<std::string> &flags, std::string &error);
    const std::vector<std::string> &Words() const { return FWords; }
    std::optional<std::string> Value(const std::string &name) const;
    bool Flag(const std::string &name) const;

private:
    std::vector<std::string> FWords;
    std::map<std::string, std::string> FValues;
};

} // namespace ledger
