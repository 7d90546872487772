#pragma once
#include "UrlIni.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ledger {

class TFilterNode;

// A filter text of the inventory's query language, parsed once into a tree
// and evaluated against records. The text never reaches a database.
class TFilter
{
public:
    ~TFilter();
    // nullptr and a message when the text is not a filter over these fields.
    static std::unique_ptr<TFilter> Parse(std::string_view text, const std::vector<std::string> &fieldNames,
                                          std::string &error);
    bool Matches(const TPairs &record) const;

private:
    explicit TFilter(std::unique_ptr<TFilterNode> root);
    std::unique_ptr<TFilterNode> FRoot;
};

} // namespace ledger
