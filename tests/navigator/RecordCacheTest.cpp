// The record cache and the grid's edits without a server: merging, dropping, saving,
// undo, grouping and the clipboard form.
#include "TestSupport.h"

#include "core/TValueList.h"
#include "navigator/DBCellBlock.h"
#include "navigator/DBGrouping.h"
#include "navigator/TDBColumnSet.h"
#include "navigator/TDBRecordCache.h"
#include "navigator/TDBRecordModel.h"

#include <gtest/gtest.h>

namespace {

// One reply line: name = the record's fields, nested once more.
QString Line(const QString &Name, const QList<QPair<QString, QString>> &Fields)
{
    TValueList fields, outer;
    for (const auto &[field, value] : Fields)
        fields.Add(field, value);
    outer.Add(Name, QString::fromUtf8(fields.URLEncodedINI()));
    return QString::fromUtf8(outer.URLEncodedINI()).trimmed();
}

QString Value(const TDBRecordCache &Cache, const QString &Name, const QString &Field)
{
    const TDBRecord *record = Cache.Find(Name);
    return record ? record->Value(Cache.FieldIndex(Field)) : QStringLiteral("<absent>");
}

struct Fixture
{
    TDBRecordCache Cache;
    TDBRecordModel Model{Cache};
    Fixture()
    {
        Cache.MergeReply({Line("pc1", {{"plCompany", "Acme"}, {"cOtd", "IT"}, {"LastUpdate", "2024-01-01 10:00:00"}}),
                          Line("pc2", {{"plCompany", "Acme"}, {"cOtd", "HR\r\nIT"}, {"LastUpdate", "2024-01-01 10:00:05"}}),
                          Line("pc3", {{"plCompany", ""}, {"cOtd", ""}})});
        Model.SetColumns(DBColumnSet::Parse("plCompany,cOtd"), nullptr);
        Model.SetListActiveItems({"pc1", "pc2", "pc3"});
    }
};

} // namespace

TEST(RecordCacheTest, MergeKeepsPendingEditsIsIdempotentAndOnlyRaisesTheStamp)
{
    Fixture f;
    EXPECT_EQ(f.Cache.MaxData(), QStringLiteral("2024-01-01 10:00:05")); // pc3 has no stamp
    ASSERT_TRUE(f.Model.EditCell(0, 0, "Local"));
    // The server changes both fields of pc1: the edited one stays local.
    EXPECT_EQ(f.Cache.MergeReply({Line("pc1", {{"plCompany", "Server"}, {"cOtd", "Ops"},
                                               {"LastUpdate", "2024-01-01 10:00:09"}})}),
              1);
    EXPECT_EQ(Value(f.Cache, "pc1", "plCompany"), QStringLiteral("Local"));
    EXPECT_EQ(Value(f.Cache, "PC1", "cOtd"), QStringLiteral("Ops"));
    EXPECT_EQ(f.Cache.MaxData(), QStringLiteral("2024-01-01 10:00:09"));
    // The same reply again (records of the last second are fetched twice) changes nothing.
    EXPECT_EQ(f.Cache.MergeReply({Line("pc1", {{"plCompany", "Server"}, {"cOtd", "Ops"},
                                               {"LastUpdate", "2024-01-01 10:00:09"}})}),
              0);
    // An older stamp never lowers it, one that would end the filter's quotes never
    // counts; hostile and empty entries are skipped.
    f.Cache.MergeReply({Line("pc9", {{"LastUpdate", "2000-01-01 00:00:00"}, {"bad name", "x"}}), "pc8=", "junk",
                        Line("pc7", {{"LastUpdate", "9999\") or (\"1"}})});
    EXPECT_EQ(f.Cache.MaxData(), QStringLiteral("2024-01-01 10:00:09"));
    EXPECT_EQ(f.Cache.FieldIndex("bad name"), -1);
    EXPECT_EQ(f.Cache.Find("pc8"), nullptr);
    // The host layer reads "inv_" keys through the cache.
    QString company;
    EXPECT_TRUE(f.Cache.FindValue("PC2", "plCompany", company));
    EXPECT_EQ(company, QStringLiteral("Acme"));
    EXPECT_FALSE(f.Cache.FindValue("nowhere", "plCompany", company));
}

TEST(RecordCacheTest, AStaleNamesReplyCannotDropARecordMergedAfterItWasSent)
{
    Fixture f;
    const quint64 sent = f.Cache.Tick();
    f.Cache.MergeReply({Line("new1", {{"plCompany", "Fresh"}})});
    // The names reply was built before new1 existed; pc3 is really gone.
    EXPECT_EQ(f.Cache.DropMissing({"pc1", "pc2"}, sent), QStringList{"pc3"});
    EXPECT_NE(f.Cache.Find("new1"), nullptr);
    EXPECT_EQ(f.Model.ListActiveItems(), (QStringList{"pc1", "pc2"}));
    // A names reply sent after the merge does drop it.
    EXPECT_EQ(f.Cache.DropMissing({"pc1", "pc2"}, f.Cache.Tick()), QStringList{"new1"});
}

TEST(RecordCacheTest, ASaveClearsOnlyTheFieldsStillHoldingTheValueSent)
{
    Fixture f;
    f.Model.EditCell(0, 0, "A1");
    f.Model.EditCell(0, 1, "B1");
    f.Model.EditCell(1, 0, "C1");
    QHash<QString, QHash<int, QString>> sent;
    const QByteArray payload = f.Cache.ChangesPayload(&sent);
    TValueList outer, pc1;
    outer.SetURLEncodedINI(payload);
    pc1.SetURLEncodedINI(outer.Items("pc1").toUtf8());
    EXPECT_EQ(pc1.Items("plCompany"), QStringLiteral("A1"));
    EXPECT_EQ(pc1.Items("cOtd"), QStringLiteral("B1"));
    // Edited again while the save was under way; pc2 refused by the server.
    f.Model.EditCell(0, 1, "B2");
    f.Cache.SaveDone(sent, {"pc2"});
    ASSERT_EQ(f.Cache.Changes().size(), 2);
    EXPECT_EQ(f.Cache.Changes().value("pc1"), TDBRecordCache::TFieldSet{f.Cache.FieldIndex("cOtd")});
    EXPECT_TRUE(f.Cache.Changes().contains("pc2"));
}

TEST(RecordCacheTest, UndoAndRedoSwapValuesPerActionAndMarkThemPending)
{
    Fixture f;
    // A paste of two cells is one step; a single edit another.
    f.Model.BeginMultiEdit();
    f.Model.EditCell(0, 0, "P1");
    f.Model.EditCell(1, 0, "P2");
    f.Model.EndMultiEdit();
    f.Model.EditCell(2, 1, "Single");
    QHash<QString, QHash<int, QString>> sent;
    f.Cache.ChangesPayload(&sent);
    f.Cache.SaveDone(sent, {});
    ASSERT_FALSE(f.Cache.HasChanges());

    ASSERT_TRUE(f.Model.Undo());
    EXPECT_EQ(Value(f.Cache, "pc3", "cOtd"), QString());
    EXPECT_EQ(Value(f.Cache, "pc1", "plCompany"), QStringLiteral("P1"));
    ASSERT_TRUE(f.Model.Undo());
    EXPECT_EQ(Value(f.Cache, "pc1", "plCompany"), QStringLiteral("Acme"));
    EXPECT_EQ(Value(f.Cache, "pc2", "plCompany"), QStringLiteral("Acme"));
    EXPECT_FALSE(f.Model.Undo());
    // The undone values differ from what the server holds now: they are to be saved.
    EXPECT_EQ(f.Cache.Changes().size(), 3);
    ASSERT_TRUE(f.Model.Redo());
    EXPECT_EQ(Value(f.Cache, "pc2", "plCompany"), QStringLiteral("P2"));
    // A new edit after an undo drops the redo step.
    f.Model.EditCell(0, 1, "X");
    EXPECT_FALSE(f.Model.Redo());
    // Any change of the shown rows starts the history afresh.
    f.Model.SetListActiveItems({"pc1"});
    EXPECT_FALSE(f.Model.Undo());
}

TEST(RecordCacheTest, GroupingSplitsLinesAndGathersEmptyValues)
{
    Fixture f;
    const auto groups = DBGrouping::Group(f.Cache, f.Cache.Names(), "cOtd");
    EXPECT_EQ(groups.keys(), (QStringList{"", "HR", "IT"}));
    EXPECT_EQ(groups.value("IT").size(), 2);
    EXPECT_EQ(groups.value(""), QStringList{"pc3"});
    EXPECT_EQ(DBGrouping::EmptyCaption(), QStringLiteral("\"НЕ ЗАПОЛНЕНО\""));
    EXPECT_EQ(DBGrouping::Find(f.Cache, "hr"), QStringList{"pc2"});
}

TEST(RecordCacheTest, SortingByAColumnReversesOnTheSecondClick)
{
    Fixture f;
    f.Model.EditCell(2, 0, "Zeta");
    f.Model.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(f.Model.NameAt(2), QStringLiteral("pc3"));
    f.Model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(f.Model.NameAt(0), QStringLiteral("pc3"));
}

TEST(RecordCacheTest, CellBlocksRoundTripThroughTheClipboardForm)
{
    const struct
    {
        QList<QStringList> rows;
        QString text;
    } cases[] = {
        {{{"a", "b"}, {"c", ""}}, "a\tb\r\nc\t"},
        {{{"two\r\nlines", "say \"hi\""}}, "\"two\nlines\"\t\"say \"\"hi\"\"\""},
        {{{"tab\there"}}, "\"tab\there\""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DBCellBlock::Text(c.rows), c.text);
        QList<QStringList> back = c.rows;
        for (QStringList &row : back)
            for (QString &cell : row)
                cell.replace("\r\n", "\n");
        EXPECT_EQ(DBCellBlock::Parse(c.text), back) << c.text.toStdString();
    }
    EXPECT_EQ(DBCellBlock::Parse("x\r\ny\r\n"), (QList<QStringList>{{"x"}, {"y"}}));
}

TEST(RecordCacheTest, ColumnSetTextsGiveWidthsAndFallBackTo170)
{
    const QList<TDBColumn> columns = DBColumnSet::Parse("a:90,b,c:wide,d:-3, e :40");
    ASSERT_EQ(columns.size(), 5);
    EXPECT_EQ(columns[0].Width, 90);
    EXPECT_EQ(columns[1].Width, 170);
    EXPECT_EQ(columns[2].Width, 170);
    EXPECT_EQ(columns[3].Width, 170);
    EXPECT_EQ(columns[4].Field, QStringLiteral("e"));
    EXPECT_EQ(DBColumnSet::Text(columns), QStringLiteral("a:90,b:170,c:170,d:170,e:40"));
}

// Values are decoded straight from the reply's bytes: the text must be exactly what
// reading the decoded bytes as UTF-8 gives, for every kind of character and for broken
// input; a value pooled for one record is not changed through another.
TEST(RecordCacheTest, ReplyValuesReadAsUtf8WhateverTheyHold)
{
    struct Case
    {
        const char *name;
        QByteArray escaped; // the field's value as the inner text holds it
        QByteArray bytes;   // what it decodes to
    } cases[] = {
        {"ASCII and a blank", "Acme+Ltd", "Acme Ltd"},
        {"Cyrillic", "%D0%9E%D1%82%D0%B4%D0%B5%D0%BB", "\xD0\x9E\xD1\x82\xD0\xB4\xD0\xB5\xD0\xBB"},
        {"three bytes", "%E2%82%AC5", "\xE2\x82\xAC" "5"},
        {"four bytes", "%F0%9F%98%80", "\xF0\x9F\x98\x80"},
        {"byte order mark", "%EF%BB%BFx", "\xEF\xBB\xBFx"},
        {"a broken sequence", "a%D0b%80c", "a\xD0" "b\x80" "c"},
        {"an overlong form", "%C0%AFx%E0%80%AF", "\xC0\xAFx\xE0\x80\xAF"},
        {"a surrogate written as UTF-8", "%ED%A0%80", "\xED\xA0\x80"},
        {"cut short in a character", "x%D0", "x\xD0"},
        {"an escape cut short", "ab%4", "ab"},
        {"a literal percent", "100%25", "100%"},
    };
    TDBRecordCache cache;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray inner = "plCompany=" + c.escaped + "\r\ncOtd=" + c.escaped;
        TValueList outer;
        outer.Add(QStringLiteral("pc1"), QString::fromUtf8(inner));
        cache.MergeReply({QString::fromUtf8(outer.URLEncodedINI()).trimmed()});
        EXPECT_EQ(Value(cache, "pc1", "plCompany"), QString::fromUtf8(c.bytes));
        EXPECT_EQ(Value(cache, "pc1", "cOtd"), QString::fromUtf8(c.bytes));
    }
    // A bad escape damages the record: a new one is left out whole.
    cache.MergeText(QStringLiteral("pc2"), QStringLiteral("plCompany=ok\r\ncOtd=%zz"));
    EXPECT_EQ(cache.Find(QStringLiteral("pc2")), nullptr);
    // Two records share the pooled value; editing one leaves the other.
    cache.MergeReply({Line("pc3", {{"plCompany", "Acme"}}), Line("pc4", {{"plCompany", "Acme"}})});
    cache.SetValue(*cache.Find("pc3"), cache.FieldIndex("plCompany"), QStringLiteral("Other"));
    EXPECT_EQ(Value(cache, "pc4", "plCompany"), QStringLiteral("Acme"));
}

TEST(RecordCacheTest, NamesSortAsTheCaseInsensitiveComparisonOrdersThem)
{
    QStringList names{"pc10", "PC2", "Pc1", "srv", "Ёлка", "ель", "Яр", "STRASSE", "straße", "Σίσυφος", "σ", "_x", "Zeta", "éclair", "Eclair"};
    QStringList expected = names;
    std::sort(expected.begin(), expected.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    DBGrouping::SortNames(names);
    EXPECT_EQ(names, expected);
}
