/*
 * Checks the filter parser and matcher against three fixed rows. Select parses a filter text over
 * the default field names and returns the names of the matching rows, or the single marker
 * "<error>" when parsing fails. The first test pairs filter texts with hand-chosen row sets. The
 * second feeds texts that must be refused with a message. The third checks that huge nesting and
 * long patterns are refused, and that slow-matching patterns still return false.
 */
#include "DefaultFields.h"
#include "Filter.h"

#include <gtest/gtest.h>

#include <set>

namespace ledger {
namespace {

// One row: the name Select reports for it and the field pairs handed to Matches.
struct TRow
{
    std::string name;
    TPairs fields;
};

const std::vector<TRow> &Rows()
{
    // Built once on the first call. srv10 has an empty cOtd and no plCab, so it is the row that
    // the absent-field and null cases pick out; only pc2 and srv10 carry nUserLogin.
    static const std::vector<TRow> rows = {
        {"pc1",
         {{"nHost", "pc1"}, {"cOtd", "IT"}, {"nIP", "10.0.0.1"}, {"plCab", "101"},
          {"LastUpdate", "2026-01-01 10:00:00"}}},
        {"pc2",
         {{"nHost", "pc2"}, {"cOtd", "Бухгалтерия"}, {"nIP", "10.0.0.2"}, {"plCab", "7"},
          {"LastUpdate", "2026-02-01 10:00:00"}, {"nUserLogin", "robert"}}},
        {"srv10",
         {{"nHost", "srv10"}, {"cOtd", ""}, {"nIP", "10.0.1.10"}, {"LastUpdate", "2026-03-01 10:00:00"},
          {"nUserLogin", "rupert"}}},
    };
    return rows;
}

// The field list the parser accepts: the first element of each default field pair, in their order.
std::vector<std::string> FieldNames()
{
    std::vector<std::string> names;
    for (const auto &field : DefaultFields())
        names.push_back(field.first);
    return names;
}

// A set holding "<error>" on a failed parse compares unequal to every expected row set, the empty
// one included, while error carries the parser's message.
std::set<std::string> Select(const std::string &text, std::string &error)
{
    std::set<std::string> names;
    std::unique_ptr<TFilter> filter = TFilter::Parse(text, FieldNames(), error);
    if (!filter)
        return {"<error>"};
    for (const TRow &row : Rows())
        if (filter->Matches(row.fields))
            names.insert(row.name);
    return names;
}

TEST(Filter, SelectsTheRowsChosenByHand)
{
    struct Case
    {
        const char *filter;
        std::set<std::string> expected;
    };
    // Worked cases: (plCab)>(10) picks only pc1, so plCab compares as a number ("7" would beat
    // "10" as text). =(null) matches nothing while <=> and is pick srv10, which has no plCab. For
    // xor, pc1 has both sides true and the others both false, so no row matches. The lowercase
    // бухгалтерия still finds pc2.
    const Case cases[] = {
        {"(true)", {"pc1", "pc2", "srv10"}},
        {"", {"pc1", "pc2", "srv10"}},
        {"((nHost)=(pc1))", {"pc1"}},
        {"((nHost)like(pc%))", {"pc1", "pc2"}},
        {"((nHost)like(PC_))", {"pc1", "pc2"}},
        {"((nHost)not like(pc%))", {"srv10"}},
        {"((nHost)like(pc%)and((cOtd)=(IT)))", {"pc1"}},
        {"(LastUpdate>\"2026-01-15\")", {"pc2", "srv10"}},
        {"(LastUpdate>\"0000-00-00 00:00:00\")", {"pc1", "pc2", "srv10"}},
        {"((plCab)>(10))", {"pc1"}},
        {"((plCab)<(10))", {"pc2"}},
        {"((plCab)>=(101))", {"pc1"}},
        {"((plCab)<=(7))", {"pc2"}},
        {"((cOtd)=(бухгалтерия))", {"pc2"}},
        {"((cOtd)<>(IT))", {"pc2", "srv10"}},
        {"((plCab)<=>(null))", {"srv10"}},
        {"((plCab)=(null))", {}},
        {"((plCab)is(null))", {"srv10"}},
        {"((plCab)is not(null))", {"pc1", "pc2"}},
        {"((nHost)between(pc1) and (pc2))", {"pc1", "pc2"}},
        {"((nHost)not between(pc1) and (pc2))", {"srv10"}},
        {"((nHost)in(pc1)(srv10))", {"pc1", "srv10"}},
        {"((nHost)not in(pc1)(srv10))", {"pc2"}},
        {"(nHost in ('pc2', \"srv10\"))", {"pc2", "srv10"}},
        {"((nIP)regexp(^10\\.0\\.0\\.))", {"pc1", "pc2"}},
        {"((nIP)not regexp(\"^10[.]0[.]0\"))", {"srv10"}},
        {"((nUserLogin)sounds like(rupert))", {"pc2", "srv10"}},
        {"(exist(cOtd))", {"pc1", "pc2"}},
        {"(not(cOtd))", {"srv10"}},
        {"((nHost)=(pc1)or((nHost)=(pc2)))", {"pc1", "pc2"}},
        {"((nHost)=(pc1)xor((cOtd)=(IT)))", {}},
        {"((nHost)like(pc%)and not((nHost)=(pc2)))", {"pc1"}},
        {"((nHost)=(pc1)or not((cOtd)=(IT)))", {"pc1", "pc2", "srv10"}},
        {"(((nHost)=(pc1)or((nHost)=(pc2)))and((cOtd)=(IT)))", {"pc1"}},
        {"(length(nHost)=(5))", {"srv10"}},
        {"(notlength(cOtd))", {"srv10"}},
        {"(substr(nHost,1,2)=(pc))", {"pc1", "pc2"}},
        {"(locate(\"0.1\", nIP)>(0))", {"pc1", "srv10"}},
        {"(concat(nHost, \"-\", plCab)=(pc2-7))", {"pc2"}},
        {"(cast(plCab as signed)=(7))", {"pc2"}},
        {"(abs(-7)=(plCab))", {"pc2"}},
    };
    for (const Case &c : cases) {
        // A fresh error per case, so a message printed on failure belongs to that filter.
        std::string error;
        EXPECT_EQ(Select(c.filter, error), c.expected) << c.filter << " " << error;
    }
}

TEST(Filter, RefusesWhatIsNotAFilterOverTheFieldList)
{
    // Broken quoting, text after the filter, unknown fields and functions, bad or field-valued
    // regexps, wrong argument counts and unfinished expressions; each must fail and fill error.
    const char *const bad[] = {
        "((nHost)=(x\")or(\"1))",
        "x\")or(\"1",
        "'; DROP TABLE t",
        "((nHost)=(pc1));",
        "(secret=1)",
        "(upper(nHost)=(X))",
        "((nHost)regexp(\"(\"))",
        "((nHost)regexp(nIP))",
        "(length(nHost, 1))",
        "((nHost)is(maybe))",
        "(nHost = 1 and)",
        "(cast(nHost as evil))",
        "(exist(secret))",
        "(not(secret))",
    };
    for (const char *text : bad) {
        std::string error;
        EXPECT_EQ(Select(text, error), std::set<std::string>{"<error>"}) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(Filter, HostileSizesEndInARefusalNotACrash)
{
    std::string error;
    // Two hundred thousand parentheses around a valid core must still be refused.
    std::string deep = std::string(100000, '(') + "true" + std::string(100000, ')');
    EXPECT_EQ(Select(deep, error), std::set<std::string>{"<error>"});

    // The pattern is only repeated letters, so its size alone has to cause the refusal.
    std::string longPattern = "((nHost)regexp(\"" + std::string(600, 'a') + "\"))";
    EXPECT_EQ(Select(longPattern, error), std::set<std::string>{"<error>"});

    // A pattern that makes a backtracking engine take exponential time.
    std::unique_ptr<TFilter> bomb = TFilter::Parse("((nHost)regexp(\"^(a+)+$\"))", FieldNames(), error);
    // ASSERT ends the test if the pattern is refused, so bomb is never used while null.
    ASSERT_TRUE(bomb) << error;
    // Fifty thousand letters followed by "!" cannot match the anchored pattern; the check is that
    // Matches returns false at all.
    EXPECT_FALSE(bomb->Matches({{"nHost", std::string(50000, 'a') + "!"}}));

    // Six wildcards against twenty thousand letters with no b: no match is possible, and the call
    // must still return.
    std::unique_ptr<TFilter> like = TFilter::Parse("((nHost)like(%a%a%a%a%a%a%b))", FieldNames(), error);
    ASSERT_TRUE(like) << error;
    EXPECT_FALSE(like->Matches({{"nHost", std::string(20000, 'a')}}));
}

} // namespace
} // namespace ledger
