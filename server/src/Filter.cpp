/*
 * TFilter owns the tree built by TFilterParser. Parse turns a TFilterError into nullptr plus its
 * message. Matches evaluates the root against one record.
 */
#include "Filter.h"

#include "FilterParser.h"

namespace ledger {

TFilter::TFilter(std::unique_ptr<TFilterNode> root) : FRoot(std::move(root)) {}
TFilter::~TFilter() = default;

std::unique_ptr<TFilter> TFilter::Parse(std::string_view text, const std::vector<std::string> &fieldNames,
                                        std::string &error)
{
    try {
        return std::unique_ptr<TFilter>(new TFilter(TFilterParser(text, fieldNames).Parse()));
    } catch (const TFilterError &e) {
        error = e.what();
        return nullptr;
    }
}

bool TFilter::Matches(const TPairs &record) const
{
    TFilterValue v = FRoot->Eval(record);
    // A null result never matches, just as false does.
    return !v.IsNull() && v.IsTrue();
}

} // namespace ledger
