/*
 * Reads each RTF fixture file into a fresh document and compares its font-aware dump with the
 * expected string. It then writes that document, reads the output back and requires the same dump.
 * The suite runs once per entry of kFixtures, and each instance is named after its file.
 */
#include "RtfDump.h"
#include "TestSupport.h"
#include "platform/Rtf.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextDocument>

using rtftest::DumpFonts;

// RTF files written by a real word processor (LibreOffice, from the .html and .fodt
// sources beside them): Cyrillic as \uN with \'3f fallbacks, style sheets, page
// descriptions, headers, footnotes, lists, tables and pictures.
namespace {

// A file that cannot be opened is reported, but the test goes on. readAll on the unopened file
// gives no bytes, so the dump comparison then fails as well.
QByteArray FixtureBytes(const char *name)
{
    QFile file(testsupport::FixturePath(QString("rtf/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

struct FixtureCase
{
    const char *file;
    // The full DumpFonts picture of the fixture, with every run carrying its point size and
    // family, because the fixtures set both explicitly.
    const char16_t *expected;
};

const FixtureCase kFixtures[] = {
    {"formats.rtf",
     u"<12 Liberation Serif>Привет, </><12 Liberation Serif b>жирный</><12 Liberation Serif> </><12 Liberation Serif i>курсив</><12 Liberation Serif> </><12 Liberation Serif u>подчёркнутый</><12 Liberation Serif> </><12 Liberation Serif s>зачёркнутый</><12 Liberation Serif> world.</>|c:<16 Liberation Sans #ff0000>Красный</><16 Liberation Sans> по центру</>|r:<10 Liberation Serif>Right справа</>|j:<12 Liberation Serif>Justified по ширине.</>"},
    {"table.rtf",
     u"<12 Liberation Serif>До таблицы</>|<12 Liberation Serif>Узел\tАдрес</>|<12 Liberation Serif>srv1\t10.0.0.1</>|<12 Liberation Serif>Picture:  после картинки</>|<12 Liberation Serif>Конец</>"},
    {"extras.rtf",
     u"<12 Liberation Serif>H</><12 Liberation Serif sub>2</><12 Liberation Serif>O и E=mc</><12 Liberation Serif sup>2</><12 Liberation Serif>, </><12 Liberation Serif bg#ffff00>выделение</><12 Liberation Serif>/вторая строка</>|<12 OpenSymbol>•\t</><12 Liberation Serif>первый пункт</>|<12 OpenSymbol>•\t</><12 Liberation Serif>second item</>|<12 Liberation Serif>Отступ слева</>"},
    {"notes.rtf",
     u"c:<14 Liberation Serif b>Сеть офиса</>|<12 Liberation Serif>Узел </><12 Liberation Serif i #0000ff>srv-01</><12 Liberation Serif> отвечает.</>|<12 Liberation Serif>Tab\tafter</>"},
};

class RtfFixtures : public testing::TestWithParam<FixtureCase> {};

TEST_P(RtfFixtures, ReadTextAndFormats)
{
    QTextDocument document;
    Rtf::ReadInto(FixtureBytes(GetParam().file), document);
    EXPECT_EQ(DumpFonts(document).toStdU16String(), std::u16string(GetParam().expected));
}

// Checks the writer against the reader, not against the expected string: whatever the reader made
// of the fixture must come through Write followed by ReadInto unchanged.
TEST_P(RtfFixtures, SurviveAWriteAndARead)
{
    QTextDocument document;
    Rtf::ReadInto(FixtureBytes(GetParam().file), document);
    QTextDocument copy;
    Rtf::ReadInto(Rtf::Write(document), copy);
    EXPECT_EQ(DumpFonts(copy), DumpFonts(document));
}

INSTANTIATE_TEST_SUITE_P(Rtf, RtfFixtures, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<FixtureCase> &info) {
                             // gtest names allow only letters, digits and underscores, so only the
                             // part before the first dot is used; "formats.rtf" becomes "formats".
                             return QString(info.param.file).section('.', 0, 0).toStdString();
                         });

} // namespace
