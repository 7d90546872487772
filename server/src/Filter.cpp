#include "Filter.h"

namespace ledger {

class TFilterNode
{
public:
    virtual ~TFilterNode() = default;
};

TFilter::TFilter(std::unique_ptr<TFilterNode> root) : FRoot(std::move(root)) {}
TFilter::~TFilter() = default;

std::unique_ptr<TFilter> TFilter::Parse(std::string_view text, const std::vector<std::string> &, std::string &error)
{
    if (text == "(true)" || text.empty())
        return std::unique_ptr<TFilter>(new TFilter(nullptr));
    error = "not yet";
    return nullptr;
}

bool TFilter::Matches(const TPairs &) const
{
    return true;
}

} // namespace ledger
