#pragma once
#include "FilterValue.h"
#include "UrlIni.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace re2 {
class RE2;
}

namespace ledger {

// A filter that cannot be parsed or evaluated; its message goes to the client.
class TFilterError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One node of a parsed filter. Truth values are 1, 0 and NULL (unknown).
class TFilterNode
{
public:
    virtual ~TFilterNode() = default;
    virtual TFilterValue Eval(const TPairs &record) const = 0;
    // A literal, known without a record (a regexp pattern must be one).
    virtual const TFilterValue *Constant() const { return nullptr; }
};

using TNodePtr = std::unique_ptr<TFilterNode>;

enum class TLogicOp { loAnd, loOr, loXor };
enum class TCompareOp { coEq, coNe, coLt, coLe, coGt, coGe, coNullSafeEq };
enum class TIsWhat { iwNull, iwTrue, iwFalse, iwUnknown };
using TFunction = TFilterValue (*)(const std::vector<TFilterValue> &);

TNodePtr MakeConstant(TFilterValue value);
TNodePtr MakeField(std::string name);
TNodePtr MakeNot(TNodePtr child);
TNodePtr MakeLogic(TLogicOp op, TNodePtr left, TNodePtr right);
TNodePtr MakeCompare(TCompareOp op, TNodePtr left, TNodePtr right);
TNodePtr MakeLike(TNodePtr text, TNodePtr pattern, bool negate);
TNodePtr MakeRegexp(TNodePtr text, std::unique_ptr<re2::RE2> pattern, bool negate);
TNodePtr MakeSoundsLike(TNodePtr left, TNodePtr right);
TNodePtr MakeBetween(TNodePtr value, TNodePtr low, TNodePtr high, bool negate);
TNodePtr MakeIn(TNodePtr value, std::vector<TNodePtr> items, bool negate);
TNodePtr MakeIs(TNodePtr value, TIsWhat what, bool negate);
TNodePtr MakeExist(TNodePtr value);
TNodePtr MakeCall(TFunction function, std::vector<TNodePtr> args);

} // namespace ledger
