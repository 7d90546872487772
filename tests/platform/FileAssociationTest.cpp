/*
 * Tests file-type registration for the XDG desktop. RegisterFileType writes a desktop entry, an
 * icon and a MIME package, and rebuilds the caches when the system tools are installed. It also
 * makes the program the default in mimeapps.list, saving each type's previous default in a
 * Registry store so RestorePreviousDefault can put it back. XdgFolders gives each test its own
 * temporary data, config and store folders. The tests check results across repeated runs, a moved
 * executable, restoring, refused input, Exec quoting, the mimeapps.list editor and the overloads
 * that read folders from the environment.
 */
#include "platform/FileAssociation.h"
#include "platform/FileAssociationMimeApps.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The space in the path exercises quoting in the Exec line.
const QString kExe = QStringLiteral("/opt/Kor vane/bin/korvane");

QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &fileName, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QString Previous(Registry &store, const QString &type)
{
    QString value = QStringLiteral("<none>");
    store.ReadString(PreviousDefaultKey(type), QStringLiteral("kback"), value);
    return value;
}

// A user whose mimeapps.list already names another program for projects.
const QByteArray kUserMimeApps = "# kept\n"
                                 "[Default Applications]\n"
                                 "text/plain=gedit.desktop\n"
                                 "application/x-korvane-project=old-viewer.desktop;\n"
                                 "\n"
                                 "[Added Associations]\n"
                                 "image/png=eog.desktop;gimp.desktop;\n";

struct XdgFolders
{
    QTemporaryDir root;
    // Members are initialised in declaration order, so root exists before its path is used here.
    QString data = root.path() + QStringLiteral("/data");
    QString config = root.path() + QStringLiteral("/config");
    QString store = root.path() + QStringLiteral("/store");
    QString DesktopFile() const { return data + QStringLiteral("/applications/korvane.desktop"); }
    QString MimeFile() const { return data + QStringLiteral("/mime/packages/korvane-mime.xml"); }
    QString MimeApps() const { return config + QStringLiteral("/mimeapps.list"); }
};

} // namespace

TEST(FileAssociation, InstallsEntryAndTypesAndTakesDefaultKeepingOtherEntries)
{
    XdgFolders dirs;
    WriteAll(dirs.MimeApps(), kUserMimeApps);
    Registry store(dirs.store);

    ASSERT_TRUE(RegisterFileType(dirs.data, dirs.config, kExe, store));

    const QString desktop = QString::fromUtf8(ReadAll(dirs.DesktopFile()));
    EXPECT_TRUE(desktop.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=\"/opt/Kor vane/bin/korvane\" %f\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nName=Korvane\n")));
    EXPECT_TRUE(desktop.contains(
        QStringLiteral("\nMimeType=application/x-korvane-project;application/x-korvane-map;\n")));
    EXPECT_TRUE(desktop.contains(QStringLiteral("\nIcon=korvane\n")));
    EXPECT_TRUE(QFileInfo::exists(dirs.data + QStringLiteral("/icons/hicolor/scalable/apps/korvane.svg")));

    const QString mime = QString::fromUtf8(ReadAll(dirs.MimeFile()));
    EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.net\"/>")));
    EXPECT_TRUE(mime.contains(QStringLiteral("<glob pattern=\"*.kmap\"/>")));
    EXPECT_TRUE(mime.contains(
        QStringLiteral("<match type=\"string\" offset=\"0\" value=\"NetMap bin data file\"/>")));
    EXPECT_TRUE(mime.contains(QStringLiteral("Набор схем Korvane")));

    // Only the project line is replaced and its trailing semicolon dropped; the map line is added
    // after it, and every other line is kept byte for byte.
    EXPECT_EQ(ReadAll(dirs.MimeApps()).toStdString(),
              "# kept\n"
              "[Default Applications]\n"
              "text/plain=gedit.desktop\n"
              "application/x-korvane-project=korvane.desktop\n"
              "application/x-korvane-map=korvane.desktop\n"
              "\n"
              "[Added Associations]\n"
              "image/png=eog.desktop;gimp.desktop;\n");
    // The previous default is saved exactly as written, semicolon included.
    EXPECT_EQ(Previous(store, kProjectMimeType), QStringLiteral("old-viewer.desktop;"));
    EXPECT_EQ(Previous(store, kMapMimeType), QString()); // there was no default
}

TEST(FileAssociation, CachesAreBuiltByTheSystemToolsWhenInstalled)
{
    XdgFolders dirs;
    Registry store(dirs.store);
    ASSERT_TRUE(RegisterFileType(dirs.data, dirs.config, kExe, store));
    // Cache contents are checked only where the tool exists to build them.
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        // The tool rejects a malformed package, and the compiled magic holds our text.
        const QByteArray cache = ReadAll(dirs.data + QStringLiteral("/mime/mime.cache"));
        EXPECT_TRUE(cache.contains("NetMap bin data file"));
        EXPECT_TRUE(cache.contains("application/x-korvane-map"));
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty()) {
        const QByteArray cache = ReadAll(dirs.data + QStringLiteral("/applications/mimeinfo.cache"));
        EXPECT_TRUE(cache.contains("application/x-korvane-project=korvane.desktop;"));
    }
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validate.isEmpty()) {
        QProcess process;
        process.start(validate, {dirs.DesktopFile()});
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString();
    }
}

TEST(FileAssociation, SecondRunChangesNothingAndKeepsTheFirstPreviousDefault)
{
    XdgFolders dirs;
    WriteAll(dirs.MimeApps(), kUserMimeApps);
    Registry store(dirs.store);
    ASSERT_TRUE(RegisterFileType(dirs.data, dirs.config, kExe, store));

    QStringList files = {dirs.DesktopFile(), dirs.MimeFile(), dirs.MimeApps(),
                         dirs.data + QStringLiteral("/mime/mime.cache"),
                         dirs.data + QStringLiteral("/applications/mimeinfo.cache")};
    // One time for all of them, a day back, so that any rewrite would show.
    const QDateTime past = QDateTime::currentDateTime().addDays(-1);
    QList<QDateTime> times;
    // Only existing files are timestamped; caches are absent when their tools are missing.
    files.removeIf([](const QString &file) { return !QFileInfo::exists(file); });
    for (const QString &file : files) {
        QFile f(file);
        // The file is opened for writing so its modification time can be set.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
        f.close();
        // The expected time is what the filesystem reports back after setting it.
        times.append(QFileInfo(file).lastModified());
    }

    // A second run must rewrite no file and must keep the first saved previous default rather than
    // saving its own entry.
    ASSERT_TRUE(RegisterFileType(dirs.data, dirs.config, kExe, store));
    for (int i = 0; i < times.size(); ++i)
        EXPECT_EQ(QFileInfo(files[i]).lastModified(), times[i]) << files[i].toStdString();
    EXPECT_EQ(Previous(store, kProjectMimeType), QStringLiteral("old-viewer.desktop;"));
}

TEST(FileAssociation, MovedExecutableRewritesOnlyTheEntry)
{
    XdgFolders dirs;
    Registry store(dirs.store);
    ASSERT_TRUE(RegisterFileType(dirs.data, dirs.config, kExe, store));
    const QByteArray mimeApps = ReadAll(dirs.MimeApps());
    // A new executable path changes only the desktop entry; mimeapps.list stays the same.
    ASSERT_TRUE(RegisterFileType(dirs.data, dirs.config, QStringLiteral("/usr/bin/korvane"), store));
    EXPECT_TRUE(ReadAll(dirs.DesktopFile()).contains("\nExec=\"/usr/bin/korvane\" %f\n"));
    EXPECT_EQ(ReadAll(dirs.MimeApps()), mimeApps);
    // The store holds an empty value: there was no mimeapps.list, so no previous default existed.
    EXPECT_EQ(Previous(store, kProjectMimeType), QString());
}

TEST(FileAssociation, RestorePutsThePreviousDefaultsBack)
{
    XdgFolders dirs;
    WriteAll(dirs.MimeApps(), kUserMimeApps);
    Registry store(dirs.store);
    ASSERT_TRUE(RegisterFileType(dirs.data, dirs.config, kExe, store));

    // Restore brings back the original text exactly and clears the saved value.
    ASSERT_TRUE(RestorePreviousDefault(dirs.config, store));
    EXPECT_EQ(ReadAll(dirs.MimeApps()), kUserMimeApps);
    EXPECT_EQ(Previous(store, kProjectMimeType), QStringLiteral("<none>"));
    EXPECT_FALSE(RestorePreviousDefault(dirs.config, store)); // nothing left to restore
}

TEST(FileAssociation, FailuresAreSilentAndTouchNothingElse)
{
    XdgFolders dirs;
    // A plain file used as a parent folder makes folder creation fail.
    const QString notAFolder = dirs.root.path() + QStringLiteral("/plain-file");
    WriteAll(notAFolder, "x");
    WriteAll(dirs.MimeApps(), kUserMimeApps);
    struct Case
    {
        const char *what;
        QString data, config, exe;
    } cases[] = {
        {"data folder cannot be created", notAFolder + QStringLiteral("/share"), dirs.config, kExe},
        {"relative data folder", QStringLiteral("share"), dirs.config, kExe},
        {"relative config folder", dirs.data, QStringLiteral("config"), kExe},
        {"relative executable", dirs.data, dirs.config, QStringLiteral("bin/korvane")},
        {"newline in executable", dirs.data, dirs.config, QStringLiteral("/bin/k\nrm -rf ~")},
    };
    for (const Case &c : cases) {
        // A fresh store for each case shows that no previous default was saved on failure.
        Registry store(dirs.store);
        EXPECT_FALSE(RegisterFileType(c.data, c.config, c.exe, store)) << c.what;
        EXPECT_EQ(ReadAll(dirs.MimeApps()), kUserMimeApps) << c.what;
        EXPECT_EQ(Previous(store, kProjectMimeType), QStringLiteral("<none>")) << c.what;
    }
    // A relative data folder must not be created under the current directory.
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/share")));

    // A configuration folder that cannot hold mimeapps.list.
    Registry store(dirs.store);
    // The config folder's parent is a file, so mimeapps.list cannot be written and registration
    // fails.
    EXPECT_FALSE(RegisterFileType(dirs.data, notAFolder + QStringLiteral("/config"), kExe, store));
}

TEST(FileAssociation, ExecLineQuotesThePathAsOneArgument)
{
    const struct
    {
        QString exe;
        QString exec;
    } cases[] = {
        {QStringLiteral("/usr/bin/korvane"), QStringLiteral("\"/usr/bin/korvane\" %f")},
        {QStringLiteral("/a b/k;rm -rf ~|x"), QStringLiteral("\"/a b/k;rm -rf ~|x\" %f")},
        {QStringLiteral("/a/$(x)`y`\"z"), QStringLiteral("\"/a/\\\\$(x)\\\\`y\\\\`\\\\\"z\" %f")},
        {QStringLiteral("/a\\b"), QStringLiteral("\"/a\\\\\\\\b\" %f")},
        {QStringLiteral("/100%/k %f"), QStringLiteral("\"/100%%/k %%f\" %f")},
        {QStringLiteral("/a/k\tx"), QString()},
        {QStringLiteral("k"), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesktopExecLine(c.exe), c.exec) << c.exe.toStdString();
}

TEST(FileAssociationMimeApps, EditsOnlyTheDefaultEntries)
{
    const struct
    {
        const char *before;
        const char *after;
    } cases[] = {
        {"", "[Default Applications]\na/b=k.desktop\n"},
        {"[Added Associations]\nx/y=z.desktop;\n",
         "[Added Associations]\nx/y=z.desktop;\n\n[Default Applications]\na/b=k.desktop\n"},
        {"[Default Applications]\n# a/b=commented.desktop\na/b = old.desktop\n[X]\na/b=keep\n",
         "[Default Applications]\n# a/b=commented.desktop\na/b=k.desktop\n[X]\na/b=keep\n"},
        {"[X]\na/b=keep\n[Default Applications]\nc/d=e\n\n\n",
         "[X]\na/b=keep\n[Default Applications]\nc/d=e\na/b=k.desktop\n\n\n"},
    };
    for (const auto &c : cases) {
        FileAssociationMimeApps list(QString::fromUtf8(c.before));
        EXPECT_FALSE(list.IsDefault(QStringLiteral("a/b"), QStringLiteral("k.desktop"))) << c.before;
        list.SetDefault(QStringLiteral("a/b"), QStringLiteral("k.desktop"));
        EXPECT_EQ(list.Text().toStdString(), c.after);
        EXPECT_TRUE(list.IsDefault(QStringLiteral("a/b"), QStringLiteral("k.desktop")));
    }
    FileAssociationMimeApps list(QStringLiteral("[Default Applications]\na/b=old.desktop;k.desktop;\n"));
    // A value listing several entries is not treated as this entry being the default, even when it
    // includes it.
    EXPECT_FALSE(list.IsDefault(QStringLiteral("a/b"), QStringLiteral("k.desktop")));
    EXPECT_EQ(list.Default(QStringLiteral("a/b")), QStringLiteral("old.desktop;k.desktop;"));
    // An empty value removes the line and leaves the section header.
    list.SetDefault(QStringLiteral("a/b"), QString());
    EXPECT_EQ(list.Text(), QStringLiteral("[Default Applications]\n"));
}

namespace {

// Sets variables for one test and puts the old values back.
class ScopedEnv
{
public:
    void Set(const char *name, const QByteArray &value)
    {
        // Records the old value and whether the variable existed before overwriting it; setting
        // the same name twice records both.
        FSaved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // Restores in reverse order, so for a name set twice the first saved value, the original
        // one, is written last.
        for (auto it = FSaved.crbegin(); it != FSaved.crend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Saved
    {
        // Must point to storage that outlives the object; the tests pass string literals.
        const char *name;
        QByteArray value;
        bool wasSet;
    };
    QList<Saved> FSaved;
};

} // namespace

TEST(FileAssociation, UserFoldersComeFromTheEnvironmentAndIgnoreRelativeValues)
{
    QTemporaryDir home;
    const QString config = home.path() + QStringLiteral("/cfg");
    {
        ScopedEnv env;
        env.Set("HOME", home.path().toUtf8());
        env.Set("XDG_DATA_HOME", "relative/share"); // invalid: the usual place is used
        env.Set("XDG_CONFIG_HOME", config.toUtf8());
        // The overloads without arguments take their folders from HOME and the XDG variables.
        ASSERT_TRUE(RegisterFileType());
        EXPECT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("/.local/share/applications/korvane.desktop")));
        EXPECT_TRUE(FileAssociationMimeApps(QString::fromUtf8(ReadAll(config + QStringLiteral("/mimeapps.list"))))
                        .IsDefault(kProjectMimeType, kKorvaneDesktopId));
        EXPECT_TRUE(RestorePreviousDefault());
    }
    {
        ScopedEnv env;
        // With HOME and XDG_DATA_HOME empty, no data folder can be found and registration fails
        // even though a config folder is given.
        env.Set("HOME", "");
        env.Set("XDG_DATA_HOME", "");
        env.Set("XDG_CONFIG_HOME", config.toUtf8());
        EXPECT_FALSE(RegisterFileType()); // no home: nowhere of the user's to write
    }
    // The relative XDG value must not have created a folder under the current directory.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relative")));
}
