/*
 * Tests the file-backed registry store: string, DWORD and binary values under backslash-separated
 * keys, saved to registry.dat in the folder given to the constructor and read back by a new
 * instance on that folder. Key and value names match in any case while keeping the spelling first
 * stored. The file starts with a format header and ends with an END line holding a SHA-256 of
 * everything before it; a file that fails to load is set aside as a registry.dat.damaged-* copy
 * and reported once through TakeLoadWarning, and the instance carries on with an empty store.
 */
#include "platform/Registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("Software\\Halvo\\korvane\\config");

QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    // An ASSERT here only returns from WriteAll; the calling test continues.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QStringList DamagedCopies(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("registry.dat.damaged-*")}, QDir::Files);
}

} // namespace

TEST(Registry, TypedValuesSurviveARestartExactly)
{
    QTemporaryDir dir;
    QByteArray allBytes;
    // Every byte value from 0 to 255 once, so zero and high bytes must both survive.
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    const QStringList texts = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral(" leading and trailing blanks "),
        QStringLiteral("line1\r\nline2\nK x\nEND 00"),
        QStringLiteral("a=b %41 +%zz ~\\\t"),
        QStringLiteral("Проверять обновления при запуске"),
        QString(QChar(0xDC00)) + QStringLiteral("lone surrogate"),
        QString::fromUtf16(u"\U0001F600 emoji"),
    };
    {
        // Scoped so this instance is gone before the second one opens the same folder.
        Registry store(dir.path());
        for (int i = 0; i < texts.size(); ++i)
            ASSERT_TRUE(store.WriteString(kKey, QStringLiteral("text%1").arg(i), texts[i]));
        // An empty value name is the key's default value.
        ASSERT_TRUE(store.WriteString(kKey, QString(), QStringLiteral("default value")));
        ASSERT_TRUE(store.WriteString(kKey, QStringLiteral("имя с пробелом"), QStringLiteral("x")));
        ASSERT_TRUE(store.WriteDWord(kKey, QStringLiteral("max"), 0xFFFFFFFFu));
        ASSERT_TRUE(store.WriteBinary(kKey, QStringLiteral("bytes"), allBytes));
        ASSERT_TRUE(store.WriteBinary(kKey, QStringLiteral("empty"), QByteArray()));
        ASSERT_TRUE(store.WriteString(QString(), QStringLiteral("at root"), QStringLiteral("r")));
    }
    Registry store(dir.path());
    EXPECT_TRUE(store.TakeLoadWarning().isEmpty());
    QString text;
    for (int i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(store.ReadString(kKey, QStringLiteral("text%1").arg(i), text)) << i;
        EXPECT_EQ(text, texts[i]) << i;
    }
    EXPECT_TRUE(store.ReadString(kKey, QString(), text));
    EXPECT_EQ(text, QStringLiteral("default value"));
    // Value names match in any case: this one was written in lower case.
    EXPECT_TRUE(store.ReadString(kKey, QStringLiteral("ИМЯ С ПРОБЕЛОМ"), text));
    quint32 dword = 0;
    EXPECT_TRUE(store.ReadDWord(kKey, QStringLiteral("MAX"), dword));
    EXPECT_EQ(dword, 0xFFFFFFFFu);
    // Starts non-empty so each read below must replace the buffer, down to empty for the empty
    // value.
    QByteArray bytes("stale");
    EXPECT_TRUE(store.ReadBinary(kKey, QStringLiteral("bytes"), bytes));
    EXPECT_EQ(bytes, allBytes);
    EXPECT_TRUE(store.ReadBinary(kKey, QStringLiteral("empty"), bytes));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(store.ReadString(QString(), QStringLiteral("at root"), text));
    // Value names keep the order they were first written in.
    EXPECT_EQ(store.ValueNames(kKey).first(), QStringLiteral("text0"));
    EXPECT_EQ(store.ValueNames(kKey).last(), QStringLiteral("empty"));
}

TEST(Registry, KeysAndValuesAreCaseInsensitiveAndTyped)
{
    QTemporaryDir dir;
    Registry store(dir.path());
    EXPECT_FALSE(store.KeyExists(QStringLiteral("Software\\A")));
    // The empty path names the root, which exists even in a fresh store.
    EXPECT_TRUE(store.KeyExists(QString())) << "the hive itself";
    // Creates every missing key on the way, so Software, A and B exist afterwards.
    ASSERT_TRUE(store.CreateKey(QStringLiteral("Software\\A\\B\\C")));
    EXPECT_TRUE(store.KeyExists(QStringLiteral("software\\a")));
    // Leading and trailing backslashes and any letter case are ignored.
    EXPECT_TRUE(store.KeyExists(QStringLiteral("\\SOFTWARE\\A\\b\\")));
    store.WriteString(QStringLiteral("SOFTWARE\\a\\D"), QStringLiteral("Name"), QStringLiteral("1"));
    // Subkeys keep their stored spelling: B from CreateKey, D from this write.
    EXPECT_EQ(store.SubKeyNames(QStringLiteral("Software\\A")), (QStringList{QStringLiteral("B"), QStringLiteral("D")}));
    // The root lists Software as first created, not the SOFTWARE spelling of the later write.
    EXPECT_EQ(store.SubKeyNames(QString()), QStringList{QStringLiteral("Software")});

    // Writing under another case or type replaces the one value, keeping its name.
    store.WriteDWord(QStringLiteral("Software\\A\\D"), QStringLiteral("NAME"), 5);
    EXPECT_EQ(store.ValueNames(QStringLiteral("Software\\A\\D")), QStringList{QStringLiteral("Name")});
    EXPECT_EQ(store.Type(QStringLiteral("Software\\A\\D"), QStringLiteral("name")), Registry::ValueType::DWord);
    EXPECT_EQ(store.Type(QStringLiteral("Software\\A\\D"), QStringLiteral("other")), Registry::ValueType::None);
    QString text;
    // Reading a value as another type fails rather than converting.
    EXPECT_FALSE(store.ReadString(QStringLiteral("Software\\A\\D"), QStringLiteral("name"), text));

    EXPECT_TRUE(store.DeleteValue(QStringLiteral("Software\\A\\D"), QStringLiteral("name")));
    // Deleting what is already gone reports false.
    EXPECT_FALSE(store.DeleteValue(QStringLiteral("Software\\A\\D"), QStringLiteral("name")));
    // Removes A with its whole subtree but leaves its parent Software.
    EXPECT_TRUE(store.DeleteKey(QStringLiteral("Software\\a")));
    EXPECT_FALSE(store.KeyExists(QStringLiteral("Software\\A\\B\\C")));
    EXPECT_TRUE(store.KeyExists(QStringLiteral("Software")));
    EXPECT_FALSE(store.DeleteKey(QStringLiteral("Software\\a")));

    // A second instance on the folder sees the deletion, so it reached the file.
    Registry again(dir.path());
    EXPECT_TRUE(again.KeyExists(QStringLiteral("Software")));
    EXPECT_FALSE(again.KeyExists(QStringLiteral("Software\\A")));
}

TEST(Registry, DamagedStoreIsSetAsideWithOneWarning)
{
    QTemporaryDir source;
    {
        Registry store(source.path());
        store.WriteString(kKey, QStringLiteral("FileMRU"), QStringLiteral("a.net"));
        store.WriteBinary(kKey, QStringLiteral("pos"), QByteArray("\x01\x02", 2));
    }
    const QByteArray good = ReadAll(source.filePath(QStringLiteral("registry.dat")));
    ASSERT_FALSE(good.isEmpty());
    QByteArray flipped = good;
    // Changes one byte of the stored string, which the END checksum must catch.
    flipped[flipped.indexOf("a.net")] = 'b';
    QByteArray newer = good;
    // Only the format number in the header changes; the higher number alone must count as damage.
    newer.replace("KORVANE-REGISTRY 1", "KORVANE-REGISTRY 9");

    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"truncated", good.left(good.size() - 10)},
        {"one byte changed", flipped},
        {"not a store at all", QByteArray("\x00\x01garbage", 9)},
        {"empty file", QByteArray()},
        {"newer format", newer},
    };
    // Each case gets its own folder, so exactly one damaged copy is expected per case.
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("registry.dat"));
        WriteAll(file, c.bytes);
        Registry store(dir.path());
        EXPECT_FALSE(store.KeyExists(kKey)) << c.what;
        const QString warning = store.TakeLoadWarning();
        // The warning is matched on a fixed word of its text and must also name the copy it made.
        EXPECT_TRUE(warning.contains(QStringLiteral("повреждён"))) << c.what;
        // TakeLoadWarning hands the warning over once; a second call returns empty.
        EXPECT_TRUE(store.TakeLoadWarning().isEmpty()) << c.what;
        const QStringList aside = DamagedCopies(dir.path());
        ASSERT_EQ(aside.size(), 1) << c.what;
        // The copy holds the file byte for byte, even when that file was empty.
        EXPECT_EQ(ReadAll(dir.filePath(aside[0])), c.bytes) << c.what;
        EXPECT_TRUE(warning.contains(aside[0])) << c.what;

        // The session goes on with a fresh store; the damaged copy stays untouched.
        EXPECT_TRUE(store.WriteString(kKey, QStringLiteral("new"), QStringLiteral("1"))) << c.what;
        Registry reopened(dir.path());
        // The file written after the damage loads cleanly, and no second copy appears.
        EXPECT_TRUE(reopened.TakeLoadWarning().isEmpty()) << c.what;
        EXPECT_EQ(reopened.ValueNames(kKey), QStringList{QStringLiteral("new")}) << c.what;
        EXPECT_EQ(DamagedCopies(dir.path()).size(), 1) << c.what;
    }
}

TEST(Registry, HandEditedStoreKeepsTheLastOfARepeatedValue)
{
    QTemporaryDir dir;
    QByteArray bytes = "KORVANE-REGISTRY 1\nK Software%5C%5CHalvo\nS Name first\nS NAME second%20value\n";
    // The END line must carry the SHA-256 hex of all bytes before it, so the hand-written content
    // is hashed here.
    bytes += "END " + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
    WriteAll(dir.filePath(QStringLiteral("registry.dat")), bytes);
    Registry store(dir.path());
    EXPECT_TRUE(store.TakeLoadWarning().isEmpty());
    // The two S lines differ only in case, so they form one value: the name keeps the first
    // spelling, the content the last, with %20 decoded to a space.
    EXPECT_EQ(store.ValueNames(QStringLiteral("Software\\Halvo")), QStringList{QStringLiteral("Name")});
    QString text;
    EXPECT_TRUE(store.ReadString(QStringLiteral("software\\halvo"), QStringLiteral("name"), text));
    EXPECT_EQ(text, QStringLiteral("second value"));
}

TEST(Registry, UnwritableFolderReportsFailure)
{
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    WriteAll(notAFolder, "x");
    // The folder path points at a file, so nothing can be saved there.
    Registry store(notAFolder);
    EXPECT_FALSE(store.WriteString(kKey, QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_FALSE(store.CreateKey(QStringLiteral("Software\\B")));
    QString text;
    // Failed writes still change what this instance holds in memory.
    EXPECT_TRUE(store.ReadString(kKey, QStringLiteral("a"), text)) << "the session still sees its value";
}

TEST(Registry, InstanceLivesInTheConfiguredFolder)
{
    const QString folder = qEnvironmentVariable("KORVANE_CONFIG_DIR");
    ASSERT_FALSE(folder.isEmpty());
    // The test run must set the configuration folder through the environment; the shared instance
    // keeps its file there.
    EXPECT_EQ(Registry::Instance().FileName(), folder + QStringLiteral("/registry.dat"));
}
