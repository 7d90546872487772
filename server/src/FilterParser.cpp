/*
 * Turns filter text into a TFilterNode tree by recursive descent, with one method per precedence
 * level: Or, Xor, And and Not, then Predicate for a single comparison or test, and Operand and
 * Primary for values. Tokens are read lazily at FPos. Peek scans without moving, and a caller sets
 * FPos to the token's end only once it takes that token, so backing up just means restoring FPos.
 * Group parses parenthesised parts and, when they fail, falls back to their raw text as a value;
 * Condition refuses such text where a condition is needed. Shared counters cap nesting depth and
 * node count, and every error leaves through Fail.
 */
#include "FilterParser.h"

#include "FilterFunctions.h"

#include <re2/re2.h>

#include <cctype>

namespace ledger {

namespace {

// Or, Not and Primary each take one level, so each level of parentheses costs three, and twenty
// levels fit; chained "not" words use more.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxNodes = 5000;
constexpr size_t kMaxPattern = 512;

bool IsWordByte(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as word bytes, so a UTF-8 name reads as one word.
    return std::isalnum(u) || c == '_' || u >= 0x80;
}

// The first prefix that matches wins, so longer operators come first; otherwise "<=>" would be
// read as "<=" followed by ">".
const char *const kOperators[] = {"<=>", "<=", ">=", "<>", "!=", "&&", "||", "=", "<", ">", "!", "-"};

// Counts nesting on the way down and gives it back on any way up.
class TDepthGuard
{
public:
    TDepthGuard(int &depth, const std::function<void()> &tooDeep) : FDepth(depth)
    {
        if (++FDepth > kMaxDepth)
            tooDeep();
    }
    ~TDepthGuard() { --FDepth; }

private:
    int &FDepth;
};

} // namespace

TFilterParser::TFilterParser(std::string_view text, const std::vector<std::string> &fields)
    : FText(text), FFields(fields)
{
}

void TFilterParser::Fail(const std::string &message) const
{
    // The position counts from 1 and is FPos, the end of the last token taken.
    throw TFilterError(message + " (position " + std::to_string(FPos + 1) + ")");
}

TFilterParser::TToken TFilterParser::Peek()
{
    // Peek never moves FPos. It reports in end where the token stops, and Next, AcceptWord and
    // AcceptKind copy that into FPos when they take the token.
    size_t i = FPos;
    while (i < FText.size() && std::isspace(static_cast<unsigned char>(FText[i])))
        ++i;
    TToken t;
    if (i >= FText.size()) {
        t.end = i;
        return t;
    }
    char c = FText[i];
    if (c == '(' || c == ')' || c == ',') {
        t.kind = c == '(' ? TKind::tkLParen : c == ')' ? TKind::tkRParen : TKind::tkComma;
        t.end = i + 1;
        return t;
    }
    // Inside either quote kind, a backslash takes the next byte literally, except n and t, which
    // become newline and tab. A doubled quote stands for one quote, so 'it''s' reads as it's. A
    // text with no closing quote becomes tkBad running to the end.
    if (c == '"' || c == '\'') {
        t.kind = TKind::tkBad;
        for (size_t j = i + 1; j < FText.size(); ++j) {
            char d = FText[j];
            if (d == '\\' && j + 1 < FText.size()) {
                char e = FText[++j];
                t.text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else if (d == c && j + 1 < FText.size() && FText[j + 1] == c) {
                t.text += c;
                ++j;
            } else if (d == c) {
                t.kind = TKind::tkString;
                t.end = j + 1;
                return t;
            } else {
                t.text += d;
            }
        }
        t.end = FText.size();
        return t; // an unclosed quote
    }
    // A number is digits with an optional fraction, or a fraction alone such as .5, with no
    // exponent. When a word byte follows, as in 12ab, the token is tkBad with text 12, so Primary
    // reports it rather than reading a number and then a word.
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && i + 1 < FText.size() && std::isdigit(static_cast<unsigned char>(FText[i + 1])))) {
        size_t j = i;
        while (j < FText.size() && std::isdigit(static_cast<unsigned char>(FText[j])))
            ++j;
        if (j < FText.size() && FText[j] == '.')
            for (++j; j < FText.size() && std::isdigit(static_cast<unsigned char>(FText[j]));)
                ++j;
        t.kind = (j < FText.size() && IsWordByte(FText[j])) ? TKind::tkBad : TKind::tkNumber;
        t.text = std::string(FText.substr(i, j - i));
        t.end = j;
        return t;
    }
    if (IsWordByte(c)) {
        size_t j = i;
        while (j < FText.size() && IsWordByte(FText[j]))
            ++j;
        t.kind = TKind::tkWord;
        t.text = std::string(FText.substr(i, j - i));
        t.end = j;
        return t;
    }
    for (const char *op : kOperators) {
        std::string_view o(op);
        if (FText.substr(i, o.size()) == o) {
            t.kind = TKind::tkOp;
            t.text = op;
            t.end = i + o.size();
            return t;
        }
    }
    t.kind = TKind::tkBad;
    t.text = std::string(1, c);
    t.end = i + 1;
    return t;
}

TFilterParser::TToken TFilterParser::Next()
{
    TToken t = Peek();
    FPos = t.end;
    return t;
}

bool TFilterParser::AcceptWord(std::string_view word)
{
    TToken t = Peek();
    // Keywords match without regard to case; a token that does not match is left unread.
    if (t.kind != TKind::tkWord || !EqualsNoCase(t.text, word))
        return false;
    FPos = t.end;
    return true;
}

bool TFilterParser::AcceptKind(TKind kind)
{
    TToken t = Peek();
    if (t.kind != kind)
        return false;
    FPos = t.end;
    return true;
}

void TFilterParser::Expect(TKind kind, const char *what)
{
    if (!AcceptKind(kind))
        Fail(std::string("expected ") + what);
}

TNodePtr TFilterParser::Counted(TNodePtr node)
{
    // Parsing stops on the 5001st counted node.
    if (++FNodes > kMaxNodes)
        Fail("the filter is too large");
    return node;
}

TNodePtr TFilterParser::Parse()
{
    // An empty or all-blank filter becomes the constant true.
    if (Peek().kind == TKind::tkEnd)
        return MakeConstant(TFilterValue::Bool(true));
    TNodePtr root = Or();
    TToken rest = Peek();
    // Or stops at the first token it cannot use, so anything left over, such as a stray ")", is
    // reported here.
    if (rest.kind != TKind::tkEnd)
        Fail("unexpected \"" + (rest.text.empty() ? std::string(1, FText[FPos]) : rest.text) + "\"");
    return root;
}

TNodePtr TFilterParser::Or()
{
    TDepthGuard depth(FDepth, [this] { Fail("the filter is nested too deeply"); });
    TNodePtr left = Xor();
    // Precedence from low to high is or/||, xor, and/&&, then not/!. Each loop builds to the left,
    // so a or b or c becomes (a or b) or c.
    for (;;) {
        TToken t = Peek();
        if (!(t.kind == TKind::tkWord && EqualsNoCase(t.text, "or")) && !(t.kind == TKind::tkOp && t.text == "||"))
            return left;
        FPos = t.end;
        left = Counted(MakeLogic(TLogicOp::loOr, std::move(left), Xor()));
    }
}

TNodePtr TFilterParser::Xor()
{
    TNodePtr left = And();
    while (AcceptWord("xor"))
        left = Counted(MakeLogic(TLogicOp::loXor, std::move(left), And()));
    return left;
}

TNodePtr TFilterParser::And()
{
    TNodePtr left = Not();
    for (;;) {
        TToken t = Peek();
        if (!(t.kind == TKind::tkWord && EqualsNoCase(t.text, "and")) && !(t.kind == TKind::tkOp && t.text == "&&"))
            return left;
        FPos = t.end;
        left = Counted(MakeLogic(TLogicOp::loAnd, std::move(left), Not()));
    }
}

TNodePtr TFilterParser::Not()
{
    TDepthGuard depth(FDepth, [this] { Fail("the filter is nested too deeply"); });
    TToken t = Peek();
    // Each "not" or "!" adds one NOT node and one depth level.
    if ((t.kind == TKind::tkWord && EqualsNoCase(t.text, "not")) || (t.kind == TKind::tkOp && t.text == "!")) {
        FPos = t.end;
        return Counted(MakeNot(Not()));
    }
    return Predicate();
}

TNodePtr TFilterParser::Predicate()
{
    TNodePtr left = Operand();
    TToken t = Peek();
    static const std::pair<const char *, TCompareOp> comparisons[] = {
        {"=", TCompareOp::coEq},  {"<>", TCompareOp::coNe}, {"!=", TCompareOp::coNe},
        {"<", TCompareOp::coLt},  {"<=", TCompareOp::coLe}, {">", TCompareOp::coGt},
        {">=", TCompareOp::coGe}, {"<=>", TCompareOp::coNullSafeEq}};
    if (t.kind == TKind::tkOp)
        for (const auto &[text, op] : comparisons)
            if (t.text == text) {
                FPos = t.end;
                // The right side is a single Operand, so comparisons never chain: in a = b = c,
                // the second = is left over for Parse to report.
                return Counted(MakeCompare(op, std::move(left), Operand()));
            }
    if (t.kind != TKind::tkWord)
        return Condition(std::move(left));
    size_t before = FPos;
    // A "not" here belongs to the operator after it: not like, not regexp, not between and not in.
    // IS takes its own "not" in IsOf.
    bool negate = AcceptWord("not");
    if (AcceptWord("like"))
        return Counted(MakeLike(std::move(left), Operand(), negate));
    if (AcceptWord("regexp") || AcceptWord("rlike"))
        return RegexpOf(std::move(left), negate);
    if (AcceptWord("between")) {
        TNodePtr low = Operand();
        if (!AcceptWord("and"))
            Fail("expected \"and\" in \"between\"");
        return Counted(MakeBetween(std::move(left), std::move(low), Operand(), negate));
    }
    if (AcceptWord("in"))
        return Counted(MakeIn(std::move(left), InList(), negate));
    if (negate) {
        FPos = before; // a "not" that starts no operator belongs to the caller
        return Condition(std::move(left));
    }
    if (AcceptWord("is"))
        return IsOf(std::move(left));
    if (AcceptWord("sounds")) {
        if (!AcceptWord("like"))
            Fail("expected \"like\" after \"sounds\"");
        return Counted(MakeSoundsLike(std::move(left), Operand()));
    }
    return Condition(std::move(left));
}

TNodePtr TFilterParser::Condition(TNodePtr operand)
{
    // Bare text is a value to compare with, never a condition of its own:
    // "(nHost = 1 and)" is an error, not the text "nHost = 1 and".
    if (operand.get() == FBare)
        Fail("a value is not a condition");
    return operand;
}

TNodePtr TFilterParser::RegexpOf(TNodePtr text, bool negate)
{
    TNodePtr patternNode = Operand();
    const TFilterValue *pattern = patternNode->Constant();
    // The pattern must be a literal so it can be compiled once here; a field or call is refused,
    // and so is NULL.
    if (!pattern || pattern->IsNull())
        Fail("a regexp pattern must be a value");
    std::string source = pattern->AsText();
    if (source.size() > kMaxPattern)
        Fail("a regexp pattern is longer than 512 bytes");
    // Matching ignores case, compile errors come back as text instead of being logged, and RE2 may
    // use at most 1 MiB for the compiled pattern.
    re2::RE2::Options options;
    options.set_case_sensitive(false);
    options.set_log_errors(false);
    options.set_max_mem(1 << 20);
    auto re = std::make_unique<re2::RE2>(source, options);
    if (!re->ok())
        Fail("bad regexp: " + re->error());
    return Counted(MakeRegexp(std::move(text), std::move(re), negate));
}

TNodePtr TFilterParser::IsOf(TNodePtr value)
{
    bool negate = AcceptWord("not");
    bool paren = AcceptKind(TKind::tkLParen);
    // Optional parentheses may wrap the word, as in x is not (null); the closing one is checked
    // before the word itself.
    TToken t = Next();
    if (paren)
        Expect(TKind::tkRParen, "\")\"");
    static const std::pair<const char *, TIsWhat> words[] = {
        {"null", TIsWhat::iwNull}, {"true", TIsWhat::iwTrue}, {"false", TIsWhat::iwFalse},
        {"unknown", TIsWhat::iwUnknown}};
    if (t.kind == TKind::tkWord)
        for (const auto &[word, what] : words)
            if (EqualsNoCase(t.text, word))
                return Counted(MakeIs(std::move(value), what, negate));
    Fail("\"is\" takes null, true, false or unknown");
}

std::vector<TNodePtr> TFilterParser::InList()
{
    std::vector<TNodePtr> items;
    if (Peek().kind != TKind::tkLParen)
        Fail("expected \"(\" after \"in\"");
    // The editor writes each element in its own parentheses; SQL writes a list.
    while (Peek().kind == TKind::tkLParen)
        for (TNodePtr &item : Group([this] {
                 // Each group is a comma list of full expressions, and all groups are flattened
                 // into one list, so in (1)(2, 3) gives the items 1, 2 and 3. A group that fails
                 // falls back in Group to one text item, so when New is not a field, in (New York)
                 // has the single item New York.
                 std::vector<TNodePtr> list;
                 do
                     list.push_back(Or());
                 while (AcceptKind(TKind::tkComma));
                 return list;
             }))
            items.push_back(std::move(item));
    return items;
}

std::optional<std::string> TFilterParser::BareGroupText(size_t open) const
{
    // The fallback text is whatever lies between the open parenthesis and the first ")" after it,
    // and it is refused if that span holds "(" or a quote. For (New York) at position 0, close is
    // 9 and the text is New York.
    size_t close = FText.find(')', open + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    std::string_view inside = FText.substr(open + 1, close - open - 1);
    if (inside.find_first_of("(\"'") != std::string_view::npos)
        return std::nullopt;
    return std::string(inside);
}

std::vector<TNodePtr> TFilterParser::Group(const std::function<std::vector<TNodePtr>()> &inner)
{
    TToken open = Peek();
    // Peek skipped any whitespace, so when the token is "(", its end less one is where the
    // parenthesis stands.
    size_t openAt = open.end - 1;
    Expect(TKind::tkLParen, "\"(\"");
    try {
        std::vector<TNodePtr> nodes = inner();
        Expect(TKind::tkRParen, "\")\"");
        return nodes;
    } catch (const TFilterError &) {
        std::optional<std::string> bare = BareGroupText(openAt);
        if (!bare)
            throw;
        // FPos moves just past that ")": for (New York) at 0 it becomes 0 + 8 + 2 = 10. Whatever
        // the inner parse built is dropped, and FBare records the new node for Condition.
        FPos = openAt + bare->size() + 2;
        std::vector<TNodePtr> nodes;
        nodes.push_back(Counted(MakeConstant(TFilterValue::Text(Trim(*bare)))));
        FBare = nodes.back().get();
        return nodes;
    }
}

TNodePtr TFilterParser::Operand()
{
    TToken t = Peek();
    // A minus is only a sign on a number literal: -5 gives the constant -5, while -x or -(5)
    // fails.
    if (t.kind == TKind::tkOp && t.text == "-") {
        FPos = t.end;
        TToken n = Next();
        if (n.kind != TKind::tkNumber)
            Fail("expected a number after \"-\"");
        return Counted(MakeConstant(TFilterValue::Number(-std::stod(n.text))));
    }
    return Primary();
}

TNodePtr TFilterParser::Primary()
{
    TDepthGuard depth(FDepth, [this] { Fail("the filter is nested too deeply"); });
    TToken t = Peek();
    switch (t.kind) {
    case TKind::tkLParen: {
        std::vector<TNodePtr> nodes = Group([this] {
            std::vector<TNodePtr> one;
            one.push_back(Or());
            return one;
        });
        return std::move(nodes.front());
    }
    case TKind::tkString:
        FPos = t.end;
        return Counted(MakeConstant(TFilterValue::Text(t.text)));
    case TKind::tkNumber:
        FPos = t.end;
        return Counted(MakeConstant(TFilterValue::Number(std::stod(t.text))));
    case TKind::tkWord:
        FPos = t.end;
        return Word(t.text);
    case TKind::tkEnd:
        Fail("the filter ends too early");
    default:
        Fail("unknown token \"" + t.text + "\"");
    }
}

TNodePtr TFilterParser::Word(const std::string &word)
{
    // Literal keywords come before any lookup, so a field named null or true can never be reached.
    if (EqualsNoCase(word, "null") || EqualsNoCase(word, "unknown"))
        return Counted(MakeConstant(TFilterValue::Null()));
    if (EqualsNoCase(word, "true") || EqualsNoCase(word, "false"))
        return Counted(MakeConstant(TFilterValue::Bool(EqualsNoCase(word, "true"))));
    // A word is a call only when "(" follows it; otherwise it must be a field, even if it names a
    // function.
    const bool call = Peek().kind == TKind::tkLParen;
    if (call) {
        if (EqualsNoCase(word, "exist")) {
            // The argument goes through Primary, so Group parses the parentheses; a literal
            // argument is refused, including bare text from the fallback.
            TNodePtr operand = Primary();
            if (operand->Constant())
                Fail("\"exist\" takes a field");
            return Counted(MakeExist(std::move(operand)));
        }
        if (const TFunctionInfo *info = FindFunction(word))
            return Call(*info);
        // The editor glues an operator to a function: "notlength(x)", "existtrim(x)".
        for (const char *prefix : {"not", "exist"}) {
            // The prefix is split off only when the whole word is not a function and the rest of
            // it is one: notlength(x) becomes NOT length(x).
            std::string_view p(prefix);
            if (word.size() > p.size() && EqualsNoCase(std::string_view(word).substr(0, p.size()), p))
                if (const TFunctionInfo *info = FindFunction(std::string_view(word).substr(p.size())))
                    return Counted(p == "not" ? MakeNot(Call(*info)) : MakeExist(Call(*info)));
        }
    }
    // Fields match without regard to case, but the node keeps the spelling from FFields.
    for (const std::string &field : FFields)
        if (EqualsNoCase(field, word))
            return Counted(MakeField(field));
    Fail("unknown word \"" + word.substr(0, 64) + "\"");
}

TNodePtr TFilterParser::Call(const TFunctionInfo &info)
{
    // cast(x as T) and convert(x, T) both pass the type to the function as a text constant, once
    // IsCastType has accepted it.
    const bool isCast = EqualsNoCase(info.name, "cast"), isConvert = EqualsNoCase(info.name, "convert");
    std::vector<TNodePtr> args = Group([&] {
        std::vector<TNodePtr> list;
        list.push_back(Or());
        if (isCast || isConvert) {
            if (isCast ? !AcceptWord("as") : !AcceptKind(TKind::tkComma))
                Fail(isCast ? "expected \"as\" in \"cast\"" : "expected \",\" in \"convert\"");
            TToken type = Next();
            if (type.kind != TKind::tkWord || !IsCastType(type.text))
                Fail("unknown type in \"" + std::string(info.name) + "\"");
            list.push_back(MakeConstant(TFilterValue::Text(type.text)));
            return list;
        }
        while (AcceptKind(TKind::tkComma))
            list.push_back(Or());
        return list;
    });
    // Arity is checked after the list is read. If Group fell back to bare text, the call has that
    // one text argument, so length(New York) receives the text New York.
    if (args.size() < info.minArgs || args.size() > info.maxArgs)
        Fail("wrong number of arguments of \"" + std::string(info.name) + "\"");
    return Counted(MakeCall(info.function, std::move(args)));
}

} // namespace ledger
