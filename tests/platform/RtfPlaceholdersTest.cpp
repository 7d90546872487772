/*
 * Parses small RTF snippets and replaces their $(key) placeholders through Rtf::ReplaceInDocument
 * with a fixed lookup. Each case checks the resulting Dump, the returned count, and that the
 * lookup was never asked for an empty key. The count includes placeholders whose key is empty or
 * unknown, so it counts placeholders found, not values inserted.
 */
#include "RtfDump.h"
#include "platform/Rtf.h"
#include "platform/RtfPlaceholders.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTextDocument>

namespace {

struct PlaceholderCase
{
    const char *name;
    const char *rtf;
    const char16_t *expected;
    // Expected return value: an empty $() or an unknown key counts, while a lone '$' or "$x" does
    // not.
    int count;
};

// In "$({\i IP)}x" the key crosses a group boundary and is still found. The value takes the plain
// format of the '$', not the italic of the key.
const PlaceholderCase kCases[] = {
    {"keeps the placeholder's format", R"({\rtf1 Host {\b $(IP)} up})", u"Host <b>10.0.0.1</> up", 1},
    {"value takes the format of the dollar", R"({\rtf1 $({\i IP)}x})", u"10.0.0.1x", 1},
    {"several in several paragraphs", R"({\rtf1 {\b $(IP)}\par $(Host)/$(IP)})",
     u"<b>10.0.0.1</>|srv-01/10.0.0.1", 3},
    {"unterminated at the end", R"({\rtf1 at $(Adress})", u"at 10.0.0.0/8", 1},
    {"empty key is dropped", R"({\rtf1 a$()b})", u"ab", 1},
    {"dollar without parenthesis stays", R"({\rtf1 $ 5 and $x and $})", u"$ 5 and $x and $", 0},
    {"values are not expanded again", R"({\rtf1 $(Loop) $(IP)})", u"$(IP) 10.0.0.1", 2},
    {"unknown key gives nothing", R"({\rtf1 [$(nothing)]})", u"[]", 1},
};

class RtfPlaceholderCases : public testing::TestWithParam<PlaceholderCase> {};

TEST_P(RtfPlaceholderCases, ReplacesInPlace)
{
    QTextDocument document;
    Rtf::ReadInto(GetParam().rtf, document);
    QStringList asked;
    // Records each key it is asked for. Returning "$(IP)" for "Loop" shows that inserted values
    // are not scanned again. An empty QString for any other key removes the placeholder and leaves
    // nothing.
    const int count = Rtf::ReplaceInDocument(document, [&](const QString &key) {
        asked << key;
        if (key == "IP")
            return QStringLiteral("10.0.0.1");
        if (key == "Host")
            return QStringLiteral("srv-01");
        if (key == "Adress")
            return QStringLiteral("10.0.0.0/8");
        if (key == "Loop")
            return QStringLiteral("$(IP)");
        return QString();
    });
    EXPECT_EQ(rtftest::Dump(document).toStdU16String(), std::u16string(GetParam().expected));
    EXPECT_EQ(count, GetParam().count);
    EXPECT_FALSE(asked.contains(QString())) << "an empty key is never looked up";
}

INSTANTIATE_TEST_SUITE_P(Rtf, RtfPlaceholderCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PlaceholderCase> &info) { return std::to_string(info.index); });

} // namespace
