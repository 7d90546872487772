#include "UrlIni.h"

#include <gtest/gtest.h>

namespace ledger {
namespace {

TEST(UrlIni, EncodesValuesAsTheClientReadsThem)
{
    EXPECT_EQ(BuildUrlIni({{"k", "a b/\xD0\xB6"}}), "k=a+b%2F%D0%B6\r\n");
    TPairs pairs;
    ASSERT_TRUE(ParseUrlIni("k=a+b%2F%D0%B6\r\n", pairs));
    EXPECT_EQ(pairs, (TPairs{{"k", "a b/\xD0\xB6"}}));
}

TEST(UrlIni, ParsesLinesByTheClientsRules)
{
    struct Case
    {
        const char *text;
        TPairs expected;
    };
    const Case cases[] = {
        {"x=50%", {{"x", "50"}}},
        {"no equals sign\r\na=b=c", {{"a", "b=c"}}},
        {"a=1\nA=2\rb=", {{"a", "2"}, {"b", ""}}},
        {"=orphan\r\n", {}},
    };
    for (const Case &c : cases) {
        TPairs pairs;
        ASSERT_TRUE(ParseUrlIni(c.text, pairs)) << c.text;
        EXPECT_EQ(pairs, c.expected) << c.text;
    }
    TPairs pairs;
    EXPECT_FALSE(ParseUrlIni("a=%zz", pairs));
}

TEST(UrlIni, CommaTextQuotesWhatNeedsIt)
{
    std::vector<std::string> items = {"pc1", "a b", "x,y", "q\"q", ""};
    EXPECT_EQ(BuildCommaText(items), "pc1,\"a b\",\"x,y\",\"q\"\"q\",\"\"");
    EXPECT_EQ(ParseCommaText(BuildCommaText(items)), items);
    EXPECT_EQ(ParseCommaText("nHost,cOtd"), (std::vector<std::string>{"nHost", "cOtd"}));
    EXPECT_EQ(ParseCommaText(""), std::vector<std::string>{});
}

} // namespace
} // namespace ledger
