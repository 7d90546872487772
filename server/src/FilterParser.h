#pragma once
#include "FilterNodes.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ledger {

struct TFunctionInfo;

// Reads a filter text into a tree. The grammar is the one the filter editor
// writes: conditions "(operand)op(operand)" joined by connectors and nested in
// parentheses, operands being field names, quoted or bare values, or calls of
// the known functions. A bare value in parentheses is taken as text when it is
// not an expression. Throws TFilterError on anything else.
class TFilterParser
{
public:
    TFilterParser(std::string_view text, const std::vector<std::string> &fields);
    TNodePtr Parse();

private:
    enum class TKind { tkEnd, tkLParen, tkRParen, tkComma, tkString, tkNumber, tkWord, tkOp, tkBad };
    struct TToken
    {
        TKind kind = TKind::tkEnd;
        std::string text;
        size_t end = 0;
    };

    TToken Peek();
    TToken Next();
    bool AcceptWord(std::string_view word);
    bool AcceptKind(TKind kind);
    void Expect(TKind kind, const char *what);
    [[noreturn]] void Fail(const std::string &message) const;

    TNodePtr Or();
    TNodePtr Xor();
    TNodePtr And();
    TNodePtr Not();
    TNodePtr Predicate();
    TNodePtr Operand();
    TNodePtr Condition(TNodePtr operand);
    TNodePtr Primary();
    TNodePtr Word(const std::string &word);
    TNodePtr Call(const TFunctionInfo &info);
    TNodePtr RegexpOf(TNodePtr text, bool negate);
    TNodePtr IsOf(TNodePtr value);
    std::vector<TNodePtr> InList();
    // "(" inner ")", or the bare text of the parentheses when inner fails on it.
    std::vector<TNodePtr> Group(const std::function<std::vector<TNodePtr>()> &inner);
    std::optional<std::string> BareGroupText(size_t open) const;
    TNodePtr Counted(TNodePtr node);

    std::string_view FText;
    const std::vector<std::string> &FFields;
    size_t FPos = 0;
    int FDepth = 0;
    size_t FNodes = 0;
    const TFilterNode *FBare = nullptr; // the last bare text taken from parentheses
};

} // namespace ledger
