#include "SampleUserSources.h"
#include "hosts/TFindCashe.h"

#include <gtest/gtest.h>

// Builds search lists from a typed text. People matching the text and inventory records add their
// hosts, and the text itself is always included. A text that matches a host except for case adds
// no duplicate. Without sources, only the text remains.
TEST(FindCashe, PeopleAndRecordsAddTheirHosts)
{
    const SampleDirectory users;
    const SampleInventory records;
    struct Case
    {
        const char *text;
        QStringList expected;
    } cases[] = {
        {"иванов", {"ivanov", "pc-17", "printer-2", "иванов"}},
        {"Склад", {"pc-30", "petrov", "Склад"}},
        {"PC-30", {"PC-30"}}, // the text itself stands for the host; no duplicate
        {"никто", {"никто"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TFindCashe::Make(QString::fromUtf8(c.text), &users, &records), c.expected);
    }
    EXPECT_EQ(TFindCashe::Make(QStringLiteral("иванов"), nullptr, nullptr), QStringList{QStringLiteral("иванов")});
}
