/*
 * Checks TSConf, a settings list that writes typed values through to a Registry store and reads
 * them back after a restart. The SettingsTest fixture keeps a Registry over a temporary folder and
 * a TSConf built on it under kConfigKey. Restart() rebuilds both from the file, and Stored() reads
 * the raw text the store holds for a name, so each test can compare what a setter wrote with what
 * a getter returns. Conversions of reals and dates depend on the default QLocale, which
 * LocaleGuard switches for a single test. The last test uses the process-wide instances instead of
 * the fixture.
 */
#include "core/TSConf.h"
#include "platform/Registry.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Typed null pointers pick the list overloads of GetValue, so passing kNoLines or kNoList asks for
// the stored list with no default.
const QStringList *const kNoLines = nullptr;
const TValueList *const kNoList = nullptr;

// A settings store in its own folder; Restart() drops the store and the list and
// loads both again from the file, as a new start of the program would.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { Restart(); }

    // Rebuilds the store and the settings from the files in the folder, so a value set earlier is
    // visible afterwards only if it reached the store.
    void Restart()
    {
        // The settings are dropped before the store is replaced because they were built on a raw
        // pointer to the current store.
        conf.reset();
        store = std::make_unique<Registry>(dir.path());
        conf = std::make_unique<TSConf>(store.get(), kConfigKey);
    }

    // Reads the raw text kept for a name under kConfigKey, bypassing the settings' typed
    // conversion; the read result is ignored, so an absent value gives an empty string.
    QString Stored(const QString &name)
    {
        QString value;
        store->ReadString(kConfigKey, name, value);
        return value;
    }

    // Each fixture gets its own temporary folder, removed when the fixture ends, so stores never
    // carry over between tests.
    QTemporaryDir dir;
    std::unique_ptr<Registry> store;
    std::unique_ptr<TSConf> conf;
};

// Switches the locale the conversions use for one test.
struct LocaleGuard
{
    explicit LocaleGuard(QLocale::Language language, QLocale::Territory territory)
    {
        QLocale::setDefault(QLocale(language, territory));
    }
    // Restores the system locale so later tests see the usual separators and date format.
    ~LocaleGuard() { QLocale::setDefault(QLocale::system()); }
};

} // namespace

// Every typed setter writes through, and a fresh start must read each value back with its type
// intact, including a string list with an empty middle line and a nested value list compared by
// its text form.
TEST_F(SettingsTest, TypedValuesSurviveARestart)
{
    auto sub = std::make_unique<TValueList>();
    sub->Add(QStringLiteral("Набор 1"), QStringLiteral("plCompany:170,cOtd:170"));
    const QDateTime when(QDate(2026, 12, 16), QTime(13, 5, 9));
    conf->SetValue(QStringLiteral("s"), QStringLiteral("текст"));
    conf->SetValue(QStringLiteral("b"), true);
    conf->SetValue(QStringLiteral("i"), -42);
    conf->SetValue(QStringLiteral("r"), 2.5e-7);
    conf->SetValue(QStringLiteral("d"), when);
    conf->SetValue(QStringLiteral("l"), QStringList{QStringLiteral("a.net"), QString(), QStringLiteral("b")});
    conf->SetValue(QStringLiteral("v"), *sub);
    Restart();
    // Reading "S" for a value set as "s" shows that names are matched without regard to case.
    EXPECT_EQ(conf->GetValue(QStringLiteral("S"), QString()), QStringLiteral("текст"));
    EXPECT_TRUE(conf->GetValue(QStringLiteral("b"), false));
    EXPECT_EQ(conf->GetValue(QStringLiteral("i"), 0), -42);
    EXPECT_DOUBLE_EQ(conf->GetValue(QStringLiteral("r"), 0.0), 2.5e-7);
    EXPECT_EQ(conf->GetValue(QStringLiteral("d"), QDateTime()), when);
    EXPECT_EQ(conf->GetValue(QStringLiteral("l"), kNoLines),
              (QStringList{QStringLiteral("a.net"), QString(), QStringLiteral("b")}));
    EXPECT_EQ(conf->GetValue(QStringLiteral("v"), kNoList)->URLEncodedINI(), sub->URLEncodedINI());
}

TEST_F(SettingsTest, StoredTextsAndWhatTheyReadAs)
{
    conf->SetValue(QStringLiteral("b1"), true);
    conf->SetValue(QStringLiteral("b0"), false);
    conf->SetValue(QStringLiteral("l"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    // Booleans are stored as the digits 1 and 0, and a string list as each line followed by CR LF,
    // the last line included.
    EXPECT_EQ(Stored(QStringLiteral("b1")), QStringLiteral("1"));
    EXPECT_EQ(Stored(QStringLiteral("b0")), QStringLiteral("0"));
    EXPECT_EQ(Stored(QStringLiteral("l")), QStringLiteral("a\r\nb\r\n"));

    struct Case
    {
        QString text;
        bool boolean;
        int integer;
    } cases[] = {
        {QStringLiteral("1"), true, 1},
        {QStringLiteral("true"), false, 7},
        {QStringLiteral("01"), false, 1},
        {QStringLiteral("-3"), false, -3},
        {QString(), false, 7},
        {QStringLiteral("12abc"), false, 7},
        {QStringLiteral("99999999999"), false, 7},
    };
    // Each stored text is read as a bool with default true and as an int with default 7. A bool is
    // true only for the exact text "1", so "true", "01" and even the empty text read as false
    // rather than the default. An int takes the default when the text is empty, has trailing
    // letters or overflows, as "99999999999" does, while "01" and "-3" parse.
    for (const Case &c : cases) {
        conf->SetValue(QStringLiteral("k"), c.text);
        EXPECT_EQ(conf->GetValue(QStringLiteral("k"), true), c.boolean) << c.text.toStdString();
        EXPECT_EQ(conf->GetValue(QStringLiteral("k"), 7), c.integer) << c.text.toStdString();
    }
    // Absent keys give the defaults; an empty stored string is not absent.
    EXPECT_TRUE(conf->GetValue(QStringLiteral("absent"), true));
    EXPECT_EQ(conf->GetValue(QStringLiteral("absent"), QStringLiteral("def")), QStringLiteral("def"));
    conf->SetValue(QStringLiteral("empty"), QString());
    // A stored empty string wins over the default; the returning form and the out-parameter form
    // both give the empty value.
    EXPECT_EQ(conf->GetValue(QStringLiteral("empty"), QStringLiteral("def")), QString());
    QString out;
    EXPECT_EQ(conf->GetValue(QStringLiteral("empty"), out, QStringLiteral("def")), QString());
    EXPECT_EQ(out, QString());
    // Lines split at CR LF, CR or LF.
    conf->SetValue(QStringLiteral("l"), QStringLiteral("x\ry\nz\r\n"));
    // The text was stored as a plain string, yet the list read splits it into three lines and adds
    // no empty line after the final CR LF.
    EXPECT_EQ(conf->GetValue(QStringLiteral("l"), kNoLines),
              (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
}

TEST_F(SettingsTest, RealAndDateFollowTheLocale)
{
    LocaleGuard russian(QLocale::Russian, QLocale::Russia);
    conf->SetValue(QStringLiteral("r"), 0.1 + 0.2);
    // The sum carries a tiny binary error, yet the stored text is the short form, with the
    // locale's comma as decimal separator.
    EXPECT_EQ(Stored(QStringLiteral("r")), QStringLiteral("0,3"));
    conf->SetValue(QStringLiteral("r"), 1234567.125);
    EXPECT_EQ(Stored(QStringLiteral("r")), QStringLiteral("1234567,125"));
    // Reading back uses the same locale, so the comma text converts back to the exact value.
    EXPECT_DOUBLE_EQ(conf->GetValue(QStringLiteral("r"), 0.0), 1234567.125);
    conf->SetValue(QStringLiteral("r"), QStringLiteral("1.5"));
    // A point as decimal separator does not parse under this locale, so the default is returned.
    EXPECT_DOUBLE_EQ(conf->GetValue(QStringLiteral("r"), -1.0), -1.0) << "not this locale's separator";

    conf->SetValue(QStringLiteral("d"), QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
    // A date-time at midnight is stored as the date alone, in day.month.year order; a non-zero
    // time adds hours, minutes and seconds after a space.
    EXPECT_EQ(Stored(QStringLiteral("d")), QStringLiteral("16.12.2026"));
    EXPECT_EQ(conf->GetValue(QStringLiteral("d"), QDateTime()), QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
    conf->SetValue(QStringLiteral("d"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(Stored(QStringLiteral("d")), QStringLiteral("02.01.2026 03:04:05"));
    EXPECT_EQ(conf->GetValue(QStringLiteral("d"), QDateTime()), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    const QDateTime def(QDate(2000, 1, 1), QTime(0, 0));
    // Text that is not a date, and an absent name, both give the supplied default.
    conf->SetValue(QStringLiteral("d"), QStringLiteral("вчера"));
    EXPECT_EQ(conf->GetValue(QStringLiteral("d"), def), def);
    EXPECT_EQ(conf->GetValue(QStringLiteral("absent"), def), def);
}

TEST_F(SettingsTest, ListsUseTheDefaultOnlyWhenAbsent)
{
    const QStringList def{QStringLiteral("d")};
    QStringList lines{QStringLiteral("keep")};
    // With a null default, an absent name leaves the caller's list untouched and returns it; with
    // a default pointer, the default's lines are returned.
    EXPECT_EQ(conf->GetValue(QStringLiteral("absent"), lines, nullptr), QStringList{QStringLiteral("keep")});
    EXPECT_EQ(conf->GetValue(QStringLiteral("absent"), lines, &def), def);

    TValueList defList;
    defList.Add(QStringLiteral("x"), QStringLiteral("1"));
    std::unique_ptr<TValueList> made;
    // For a value list held by unique_ptr, an absent name with no default still creates an empty
    // list.
    conf->GetValue(QStringLiteral("absent"), made, nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Count(), 0);
    EXPECT_EQ(conf->GetValue(QStringLiteral("absent"), &defList)->Items(QStringLiteral("x")), QStringLiteral("1"));

    // A stored list merges into an existing one: same names overwritten, others kept.
    TValueList stored;
    stored.Add(QStringLiteral("a"), QStringLiteral("new"));
    stored.Add(QStringLiteral("c"), QStringLiteral("3"));
    conf->SetValue(QStringLiteral("v"), stored);
    auto target = std::make_unique<TValueList>();
    target->Add(QStringLiteral("A"), QStringLiteral("old"));
    target->Add(QStringLiteral("b"), QStringLiteral("2"));
    TValueList *same = target.get();
    // The same object comes back. The stored "a" overwrites the existing "A" because names match
    // without case, and the first spelling of the name is kept.
    EXPECT_EQ(conf->GetValue(QStringLiteral("v"), target, &defList), same);
    EXPECT_EQ(target->URLEncodedINI(), QByteArray("A=new\r\nb=2\r\nc=3\r\n"));

    // A damaged stored list gives what it holds before the damage.
    conf->SetValue(QStringLiteral("bad"), QStringLiteral("a=1\r\nb=%zz\r\n"));
    // Parsing the stored text raises on the bad escape, yet the entries parsed before it are kept
    // and returned.
    EXPECT_EQ(conf->GetValue(QStringLiteral("bad"), kNoList)->URLEncodedINI(), QByteArray("a=1\r\n"));
}

TEST_F(SettingsTest, WritesThroughOnEverySetAndSaveAllWritesEverything)
{
    conf->SetValue(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(Stored(QStringLiteral("k")), QStringLiteral("v"));
    // The same value set again is written again.
    store->DeleteValue(kConfigKey, QStringLiteral("k"));
    // The value was removed from the store behind the settings' back. Setting the unchanged value
    // writes it again, so the setter does not skip writes that only repeat the list's value.
    conf->SetValue(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(Stored(QStringLiteral("k")), QStringLiteral("v"));

    // Deleting from the list leaves the stored value: it comes back at the next start.
    conf->Delete(QStringLiteral("k"));
    // Delete removed the entry only from the in-memory list, so the stored value is loaded again.
    Restart();
    EXPECT_EQ(conf->GetValue(QStringLiteral("k"), QString()), QStringLiteral("v"));

    conf->SetValue(QStringLiteral("other"), 5);
    store->DeleteKey(kConfigKey);
    conf->SaveAll();
    Restart();
    // After the restart the list holds "k", and then "other" is added. DeleteKey empties the
    // store, SaveAll writes both list entries back, and the next start finds exactly two.
    EXPECT_EQ(conf->Count(), 2);
    EXPECT_EQ(conf->GetValue(QStringLiteral("other"), 0), 5);
}

TEST_F(SettingsTest, DamagedStoreStartsWithDefaultsAndIsKeptBeside)
{
    conf->SetValue(QStringLiteral("AutoInstallUpdates"), false);
    conf.reset();
    store.reset();
    const QString file = dir.filePath(QStringLiteral("registry.dat"));
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    // Cutting the file to half its size makes it unreadable to the store at the next start.
    damaged.resize(damaged.size() / 2);
    damaged.close();
    Restart();
    EXPECT_TRUE(conf->GetValue(QStringLiteral("AutoInstallUpdates"), true));
    // The store reports the damage through TakeLoadWarning and leaves a file matching
    // registry.dat.damaged-* in the folder. The settings start from their defaults, so the saved
    // false is gone.
    EXPECT_FALSE(store->TakeLoadWarning().isEmpty());
    EXPECT_FALSE(QDir(dir.path()).entryList({QStringLiteral("registry.dat.damaged-*")}).isEmpty());
}

// The process-wide settings use the same key as the fixture and have live registry update on, so a
// set reaches the process-wide Registry at once, with the list stored one CR LF line per item.
TEST(TSConfInstance, UsesTheConfigKey)
{
    TSConf &conf = TSConf::Instance();
    EXPECT_EQ(conf.DefRegKey(), kConfigKey);
    EXPECT_TRUE(conf.LiveRegUpdate());
    conf.SetValue(QStringLiteral("FindHistory"), QStringList{QStringLiteral("pc1")});
    QString stored;
    EXPECT_TRUE(Registry::Instance().ReadString(kConfigKey, QStringLiteral("FindHistory"), stored));
    EXPECT_EQ(stored, QStringLiteral("pc1\r\n"));
}
