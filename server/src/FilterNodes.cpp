/*
 * Evaluates a parsed filter against one record given as TPairs, using three-valued logic in which
 * a NULL TFilterValue means unknown. Leaves are constants and field lookups. Every other node
 * first evaluates its children and then combines their values, so evaluating the root walks the
 * whole tree except the branches a logic node skips. The node classes are private to this file, so
 * the Make functions are the only way to build them; each returns a unique_ptr, and each node owns
 * its children. Eval changes no node, so one tree can evaluate any number of records.
 */
#include "FilterNodes.h"

#include <re2/re2.h>

namespace ledger {

namespace {

// Regexp matching sees at most the first 65536 bytes of a value, so a match that needs text past
// that point is not found.
constexpr size_t kMaxMatchedText = 64u << 10;

TFilterValue Truth(bool value)
{
    return TFilterValue::Bool(value);
}

class TConstantNode : public TFilterNode
{
public:
    explicit TConstantNode(TFilterValue value) : FValue(std::move(value)) {}
    TFilterValue Eval(const TPairs &) const override { return FValue; }
    // The parser uses this to tell literals from nodes that depend on the record: it requires a
    // literal regexp pattern and refuses a literal as the argument of "exist".
    const TFilterValue *Constant() const override { return &FValue; }

private:
    TFilterValue FValue;
};

class TFieldNode : public TFilterNode
{
public:
    explicit TFieldNode(std::string name) : FName(std::move(name)) {}
    TFilterValue Eval(const TPairs &record) const override
    {
        // A field missing from the record gives NULL, while a field that is present but empty
        // gives empty text. TExistNode treats both as missing, but IS NULL is true only for the
        // first.
        const std::string *value = FindPair(record, FName);
        return value ? TFilterValue::Text(*value) : TFilterValue::Null();
    }

private:
    std::string FName;
};

class TNotNode : public TFilterNode
{
public:
    explicit TNotNode(TNodePtr child) : FChild(std::move(child)) {}
    TFilterValue Eval(const TPairs &record) const override
    {
        TFilterValue v = FChild->Eval(record);
        // NOT of NULL stays NULL; any other value becomes the opposite of its IsTrue.
        return v.IsNull() ? v : Truth(!v.IsTrue());
    }

private:
    TNodePtr FChild;
};

class TLogicNode : public TFilterNode
{
public:
    TLogicNode(TLogicOp op, TNodePtr left, TNodePtr right)
        : FOp(op), FLeft(std::move(left)), FRight(std::move(right))
    {
    }
    TFilterValue Eval(const TPairs &record) const override
    {
        TFilterValue a = FLeft->Eval(record);
        // Short cuts where the left side decides, as three-valued logic allows.
        if (FOp == TLogicOp::loAnd && !a.IsNull() && !a.IsTrue())
            return Truth(false);
        if (FOp == TLogicOp::loOr && !a.IsNull() && a.IsTrue())
            return Truth(true);
        // The right side is evaluated only when the left did not decide: for AND when the left was
        // true or NULL, for OR when it was false or NULL, and always for XOR.
        TFilterValue b = FRight->Eval(record);
        switch (FOp) {
        case TLogicOp::loAnd:
            if (!b.IsNull() && !b.IsTrue())
                return Truth(false);
            // A false right side wins over a NULL left, so NULL and false gives false; otherwise
            // any NULL makes the result NULL, e.g. NULL and true gives NULL.
            return a.IsNull() || b.IsNull() ? TFilterValue::Null() : Truth(true);
        case TLogicOp::loOr:
            if (!b.IsNull() && b.IsTrue())
                return Truth(true);
            // Mirrors AND: NULL or true gives true, while NULL or false gives NULL.
            return a.IsNull() || b.IsNull() ? TFilterValue::Null() : Truth(false);
        case TLogicOp::loXor:
            // XOR has no short cut, and a single NULL side makes the result NULL.
            return a.IsNull() || b.IsNull() ? TFilterValue::Null() : Truth(a.IsTrue() != b.IsTrue());
        }
        return TFilterValue::Null();
    }

private:
    TLogicOp FOp;
    TNodePtr FLeft, FRight;
};

class TCompareNode : public TFilterNode
{
public:
    TCompareNode(TCompareOp op, TNodePtr left, TNodePtr right)
        : FOp(op), FLeft(std::move(left)), FRight(std::move(right))
    {
    }
    TFilterValue Eval(const TPairs &record) const override
    {
        TFilterValue a = FLeft->Eval(record), b = FRight->Eval(record);
        // <=> never yields NULL: two NULLs are equal, and a NULL is unequal to any value, so NULL
        // <=> 1 is false.
        if (FOp == TCompareOp::coNullSafeEq) {
            if (a.IsNull() || b.IsNull())
                return Truth(a.IsNull() && b.IsNull());
            return Truth(CompareValues(a, b) == 0);
        }
        // Every other comparison with a NULL side is NULL; otherwise only the sign of
        // CompareValues picks the answer.
        if (a.IsNull() || b.IsNull())
            return TFilterValue::Null();
        int c = CompareValues(a, b);
        switch (FOp) {
        case TCompareOp::coEq: return Truth(c == 0);
        case TCompareOp::coNe: return Truth(c != 0);
        case TCompareOp::coLt: return Truth(c < 0);
        case TCompareOp::coLe: return Truth(c <= 0);
        case TCompareOp::coGt: return Truth(c > 0);
        case TCompareOp::coGe: return Truth(c >= 0);
        case TCompareOp::coNullSafeEq: break;
        }
        return TFilterValue::Null();
    }

private:
    TCompareOp FOp;
    TNodePtr FLeft, FRight;
};

class TLikeNode : public TFilterNode
{
public:
    TLikeNode(TNodePtr text, TNodePtr pattern, bool negate)
        : FText(std::move(text)), FPattern(std::move(pattern)), FNegate(negate)
    {
    }
    TFilterValue Eval(const TPairs &record) const override
    {
        TFilterValue t = FText->Eval(record), p = FPattern->Eval(record);
        // A NULL on either side gives NULL for LIKE and NOT LIKE alike, so NOT LIKE is not true
        // for a missing field either.
        if (t.IsNull() || p.IsNull())
            return TFilterValue::Null();
        return Truth(LikeMatch(t.AsText(), p.AsText()) != FNegate);
    }

private:
    TNodePtr FText, FPattern;
    bool FNegate;
};

class TRegexpNode : public TFilterNode
{
public:
    TRegexpNode(TNodePtr text, std::unique_ptr<re2::RE2> pattern, bool negate)
        : FText(std::move(text)), FPattern(std::move(pattern)), FNegate(negate)
    {
    }
    TFilterValue Eval(const TPairs &record) const override
    {
        TFilterValue t = FText->Eval(record);
        if (t.IsNull())
            return t;
        // The value is copied so it can be cut to kMaxMatchedText. PartialMatch finds the pattern
        // anywhere in the text. FPattern was compiled once at parse time and is reused for every
        // record.
        std::string text = t.AsText();
        if (text.size() > kMaxMatchedText)
            text.resize(kMaxMatchedText);
        return Truth(re2::RE2::PartialMatch(text, *FPattern) != FNegate);
    }

private:
    TNodePtr FText;
    std::unique_ptr<re2::RE2> FPattern;
    bool FNegate;
};

class TSoundsLikeNode : public TFilterNode
{
public:
    TSoundsLikeNode(TNodePtr left, TNodePtr right) : FLeft(std::move(left)), FRight(std::move(right)) {}
    TFilterValue Eval(const TPairs &record) const override
    {
        TFilterValue a = FLeft->Eval(record), b = FRight->Eval(record);
        if (a.IsNull() || b.IsNull())
            return TFilterValue::Null();
        return Truth(Soundex(a.AsText()) == Soundex(b.AsText()));
    }

private:
    TNodePtr FLeft, FRight;
};

class TBetweenNode : public TFilterNode
{
public:
    TBetweenNode(TNodePtr value, TNodePtr low, TNodePtr high, bool negate)
        : FValue(std::move(value)), FLow(std::move(low)), FHigh(std::move(high)), FNegate(negate)
    {
    }
    TFilterValue Eval(const TPairs &record) const override
    {
        TFilterValue v = FValue->Eval(record), lo = FLow->Eval(record), hi = FHigh->Eval(record);
        if (v.IsNull() || lo.IsNull() || hi.IsNull())
            return TFilterValue::Null();
        // Both bounds are inclusive: 5 between 1 and 5 is true, and 5 not between 1 and 5 is
        // false. When lo is above hi, no value is inside.
        bool inside = CompareValues(v, lo) >= 0 && CompareValues(v, hi) <= 0;
        return Truth(inside != FNegate);
    }

private:
    TNodePtr FValue, FLow, FHigh;
    bool FNegate;
};

class TInNode : public TFilterNode
{
public:
    TInNode(TNodePtr value, std::vector<TNodePtr> items, bool negate)
        : FValue(std::move(value)), FItems(std::move(items)), FNegate(negate)
    {
    }
    TFilterValue Eval(const TPairs &record) const override
    {
        TFilterValue v = FValue->Eval(record);
        if (v.IsNull())
            return v;
        // Items are evaluated in order, and the first equal one returns at once, so later items
        // are never evaluated. A NULL item matters only when no item matches: 3 in (1, NULL) gives
        // NULL, 3 in (1, NULL, 3) gives true, and 3 not in (1, NULL) gives NULL too.
        bool sawNull = false;
        for (const TNodePtr &item : FItems) {
            TFilterValue x = item->Eval(record);
            if (x.IsNull())
                sawNull = true;
            else if (CompareValues(v, x) == 0)
                return Truth(!FNegate);
        }
        // With no items at all, IN gives false and NOT IN gives true.
        return sawNull ? TFilterValue::Null() : Truth(FNegate);
    }

private:
    TNodePtr FValue;
    std::vector<TNodePtr> FItems;
    bool FNegate;
};

class TIsNode : public TFilterNode
{
public:
    TIsNode(TNodePtr value, TIsWhat what, bool negate) : FValue(std::move(value)), FWhat(what), FNegate(negate) {}
    TFilterValue Eval(const TPairs &record) const override
    {
        TFilterValue v = FValue->Eval(record);
        // IS never returns NULL, which makes it the way to test for unknown: NULL is false gives
        // false, and NULL is not false gives true. IS UNKNOWN is the same test as IS NULL.
        bool result = false;
        switch (FWhat) {
        case TIsWhat::iwNull:
        case TIsWhat::iwUnknown: result = v.IsNull(); break;
        case TIsWhat::iwTrue: result = !v.IsNull() && v.IsTrue(); break;
        case TIsWhat::iwFalse: result = !v.IsNull() && !v.IsTrue(); break;
        }
        return Truth(result != FNegate);
    }

private:
    TNodePtr FValue;
    TIsWhat FWhat;
    bool FNegate;
};

class TExistNode : public TFilterNode
{
public:
    explicit TExistNode(TNodePtr value) : FValue(std::move(value)) {}
    TFilterValue Eval(const TPairs &record) const override
    {
        TFilterValue v = FValue->Eval(record);
        // Never NULL: true only when the value is non-NULL and its text is non-empty.
        return Truth(!v.IsNull() && !v.AsText().empty());
    }

private:
    TNodePtr FValue;
};

class TCallNode : public TFilterNode
{
public:
    TCallNode(TFunction function, std::vector<TNodePtr> args) : FFunction(function), FArgs(std::move(args)) {}
    TFilterValue Eval(const TPairs &record) const override
    {
        // Every argument is evaluated in order, NULL ones included; what a NULL argument does is
        // up to the function.
        std::vector<TFilterValue> values;
        values.reserve(FArgs.size());
        for (const TNodePtr &arg : FArgs)
            values.push_back(arg->Eval(record));
        return FFunction(values);
    }

private:
    TFunction FFunction;
    std::vector<TNodePtr> FArgs;
};

} // namespace

// Each Make function moves its parts into a new node, so the caller gives up ownership of the
// children it passes.
TNodePtr MakeConstant(TFilterValue value) { return std::make_unique<TConstantNode>(std::move(value)); }
TNodePtr MakeField(std::string name) { return std::make_unique<TFieldNode>(std::move(name)); }
TNodePtr MakeNot(TNodePtr child) { return std::make_unique<TNotNode>(std::move(child)); }
TNodePtr MakeLogic(TLogicOp op, TNodePtr left, TNodePtr right)
{
    return std::make_unique<TLogicNode>(op, std::move(left), std::move(right));
}
TNodePtr MakeCompare(TCompareOp op, TNodePtr left, TNodePtr right)
{
    return std::make_unique<TCompareNode>(op, std::move(left), std::move(right));
}
TNodePtr MakeLike(TNodePtr text, TNodePtr pattern, bool negate)
{
    return std::make_unique<TLikeNode>(std::move(text), std::move(pattern), negate);
}
TNodePtr MakeRegexp(TNodePtr text, std::unique_ptr<re2::RE2> pattern, bool negate)
{
    return std::make_unique<TRegexpNode>(std::move(text), std::move(pattern), negate);
}
TNodePtr MakeSoundsLike(TNodePtr left, TNodePtr right)
{
    return std::make_unique<TSoundsLikeNode>(std::move(left), std::move(right));
}
TNodePtr MakeBetween(TNodePtr value, TNodePtr low, TNodePtr high, bool negate)
{
    return std::make_unique<TBetweenNode>(std::move(value), std::move(low), std::move(high), negate);
}
TNodePtr MakeIn(TNodePtr value, std::vector<TNodePtr> items, bool negate)
{
    return std::make_unique<TInNode>(std::move(value), std::move(items), negate);
}
TNodePtr MakeIs(TNodePtr value, TIsWhat what, bool negate)
{
    return std::make_unique<TIsNode>(std::move(value), what, negate);
}
TNodePtr MakeExist(TNodePtr value) { return std::make_unique<TExistNode>(std::move(value)); }
TNodePtr MakeCall(TFunction function, std::vector<TNodePtr> args)
{
    return std::make_unique<TCallNode>(function, std::move(args));
}

} // namespace ledger
