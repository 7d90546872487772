/*
 * Registers the program's project and map types with the user's desktop. It copies the desktop
 * entry, MIME package and icon from the built-in resources into the user's data folder, refreshes
 * the desktop caches, and then points mimeapps.list at the entry. Before a default is replaced,
 * its old value is saved in the settings store under PreviousDefaultKey. RestorePreviousDefault
 * writes those saved values back and then deletes the keys. Files are rewritten only when their
 * bytes differ, and failures come back as false.
 */
#include "platform/FileAssociation.h"

#include "core/TSConf.h"
#include "platform/FileAssociationMimeApps.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <mutex>

static void InitOnce()
{
    Q_INIT_RESOURCE(platform);
}

void InitPlatformResources()
{
    // std::call_once makes the registration happen once, even when several threads arrive at the
    // same time.
    static std::once_flag once;
    std::call_once(once, InitOnce);
}

namespace {

const QString kPreviousValue = QStringLiteral("kback");
const int kToolTimeoutMs = 3000;

const QString &KorvaneTypes(int i)
{
    // Index 0 is the project type and any other index is the map type; the loops below run it from
    // 0 up to kTypeCount.
    return i == 0 ? kProjectMimeType : kMapMimeType;
}
constexpr int kTypeCount = 2;

// An absolute XDG variable wins. Otherwise the usual subfolder goes under HOME: HOME=/home/u with
// ".config" gives "/home/u/.config". The result is empty when HOME is unset, relative or the root.
QString UserFolder(const char *variable, const QString &usual)
{
    // Relative values are invalid by the XDG rules and are ignored.
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    // Without a home Qt answers "/": no user folder to write in.
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QDir::isAbsolutePath(home) || QDir::cleanPath(home) == QDir::rootPath())
        return QString();
    return QDir::cleanPath(home + QLatin1Char('/') + usual);
}

QString DataHome()
{
    return UserFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString ConfigHome()
{
    return UserFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QByteArray ResourceBytes(const QString &name)
{
    InitPlatformResources();
    QFile file(QStringLiteral(":/platform/") + name);
    // A missing resource gives empty bytes, which InstallFiles treats as a failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ReadFile(const QString &fileName, QByteArray &bytes)
{
    bytes.clear();
    // A missing file counts as a successful read of nothing, so an absent mimeapps.list starts as
    // an empty list instead of stopping registration.
    if (!QFileInfo::exists(fileName))
        return true;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    // This also catches an error raised by readAll after a successful open.
    return file.error() == QFileDevice::NoError;
}

// Leaves an identical file untouched, so a second start changes nothing.
bool WriteIfChanged(const QString &fileName, const QByteArray &bytes)
{
    QByteArray old;
    // The exists check is needed because a missing file reads as empty bytes; without it, empty
    // content would count as already written and no file would be created.
    if (QFileInfo::exists(fileName) && ReadFile(fileName, old) && old == bytes)
        return true;
    // The parent folders are created first. QSaveFile writes to a temporary file and replaces the
    // target only on commit, so a failed write leaves the old file whole.
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

// The program is started directly, never through a shell, and the folder is an
// absolute path, so it can neither run a command nor pass for an option.
bool RunTool(const QString &name, const QString &folder)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return true; // not installed: the desktop picks the files up on its own
    QProcess process;
    process.setProgram(program);
    // The folder is passed as a single argument, so spaces in it need no quoting.
    process.setArguments({folder});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // Each wait is capped at kToolTimeoutMs (3000 ms). A tool that hangs is killed and counted as
    // a failure.
    if (!process.waitForStarted(kToolTimeoutMs))
        return false;
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished(kToolTimeoutMs);
        return false;
    }
    // A crash or a non-zero exit code counts as a failure.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The cache is rebuilt when it is missing or older than our source file.
bool RefreshCache(const QString &tool, const QString &folder, const QString &cache, const QString &source)
{
    const QFileInfo cacheInfo(cache);
    if (cacheInfo.exists() && cacheInfo.lastModified() >= QFileInfo(source).lastModified())
        return true;
    return RunTool(tool, folder);
}

bool InstallFiles(const QString &dataHome, const QString &executable)
{
    // The Exec value is built first. A relative path, or one with control characters, gives an
    // empty value and stops the install before anything is written.
    const QString exec = DesktopExecLine(executable);
    QByteArray desktop = ResourceBytes(kKorvaneDesktopId);
    const QByteArray mime = ResourceBytes(QStringLiteral("korvane-mime.xml"));
    const QByteArray icon = ResourceBytes(QStringLiteral("korvane.svg"));
    if (exec.isEmpty() || desktop.isEmpty() || mime.isEmpty() || icon.isEmpty())
        return false;
    // The packaged desktop entry holds an @EXEC@ marker, which is replaced by the quoted Exec
    // value.
    desktop.replace("@EXEC@", exec.toUtf8());

    const QString applications = dataHome + QStringLiteral("/applications");
    const QString mimeFolder = dataHome + QStringLiteral("/mime");
    const QString desktopFile = applications + QLatin1Char('/') + kKorvaneDesktopId;
    const QString mimeFile = mimeFolder + QStringLiteral("/packages/korvane-mime.xml");
    const QString iconFile = dataHome + QStringLiteral("/icons/hicolor/scalable/apps/korvane.svg");
    // The icon and MIME package are written before the desktop entry; the first write that fails
    // stops the ones after it.
    if (!WriteIfChanged(iconFile, icon) || !WriteIfChanged(mimeFile, mime) ||
        !WriteIfChanged(desktopFile, desktop))
        return false;
    // Both refreshes run even when the first one fails, because each result is stored before the
    // two are combined.
    const bool mimeOk = RefreshCache(QStringLiteral("update-mime-database"), mimeFolder,
                                     mimeFolder + QStringLiteral("/mime.cache"), mimeFile);
    const bool desktopOk = RefreshCache(QStringLiteral("update-desktop-database"), applications,
                                        applications + QStringLiteral("/mimeinfo.cache"), desktopFile);
    return mimeOk && desktopOk;
}

bool ReadMimeApps(const QString &configHome, FileAssociationMimeApps &list, QString &text)
{
    QByteArray bytes;
    if (!ReadFile(configHome + QStringLiteral("/mimeapps.list"), bytes))
        return false;
    // The text as read is kept so that WriteMimeApps can tell whether anything changed.
    text = QString::fromUtf8(bytes);
    list = FileAssociationMimeApps(text);
    return true;
}

bool WriteMimeApps(const QString &configHome, const FileAssociationMimeApps &list, const QString &oldText)
{
    // When the file was missing and nothing was added, both texts are empty, so no file is
    // created.
    if (list.Text() == oldText)
        return true;
    return WriteIfChanged(configHome + QStringLiteral("/mimeapps.list"), list.Text().toUtf8());
}

bool MakeDefault(const QString &configHome, Registry &store)
{
    FileAssociationMimeApps list;
    QString oldText;
    if (!ReadMimeApps(configHome, list, oldText))
        return false;
    for (int i = 0; i < kTypeCount; ++i) {
        const QString &type = KorvaneTypes(i);
        // A type already owned by korvane.desktop is skipped, so the remembered previous default
        // is never overwritten with the program's own id.
        if (list.IsDefault(type, kKorvaneDesktopId))
            continue;
        // Remembered before the change, so a failed save never loses the old default.
        if (!store.WriteString(PreviousDefaultKey(type), kPreviousValue, list.Default(type)))
            return false;
        list.SetDefault(type, kKorvaneDesktopId);
    }
    return WriteMimeApps(configHome, list, oldText);
}

bool UsableFolders(const QString &dataHome, const QString &configHome)
{
    return !dataHome.isEmpty() && !configHome.isEmpty() && QDir::isAbsolutePath(dataHome) &&
           QDir::isAbsolutePath(configHome);
}

} // namespace

QString PreviousDefaultKey(const QString &mimeType)
{
    // The key is the product key, then "\FileTypes\", then the MIME type itself.
    return kProductKey + QStringLiteral("\\FileTypes\\") + mimeType;
}

QString DesktopExecLine(const QString &executable)
{
    if (!QDir::isAbsolutePath(executable))
        return QString();
    // Inside double quotes the desktop-entry rules escape " ` $ \ with a backslash;
    // the value as a whole then doubles every backslash, and % becomes %%.
    QString quoted;
    // Example: "/opt/x$y/k" becomes "/opt/x\$y/k" here, then "/opt/x\\$y/k" after doubling, giving
    // "\"/opt/x\\$y/k\" %f"; "/opt/50%/k" gives "\"/opt/50%%/k\" %f".
    for (const QChar ch : executable) {
        // A control character anywhere in the path rejects the whole path.
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return QString();
        if (ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('$') ||
            ch == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += ch;
    }
    // Doubling runs after the first pass, so the backslashes added there are doubled as well.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + quoted + QStringLiteral("\" %f");
}

bool RegisterFileType(const QString &dataHome, const QString &configHome, const QString &executable,
                      Registry &store)
{
    if (!UsableFolders(dataHome, configHome))
        return false;
    // cleanPath drops trailing slashes and "." parts, so the joined file paths always come out in
    // one form.
    const QString data = QDir::cleanPath(dataHome);
    const QString config = QDir::cleanPath(configHome);
    // The default is set only once the entry it names is in place.
    if (!InstallFiles(data, executable))
        return false;
    return MakeDefault(config, store);
}

bool RegisterFileType()
{
    const QString executable = QCoreApplication::applicationFilePath();
    if (executable.isEmpty())
        return false;
    return RegisterFileType(DataHome(), ConfigHome(), executable, Registry::Instance());
}

bool RestorePreviousDefault(const QString &configHome, Registry &store)
{
    if (configHome.isEmpty() || !QDir::isAbsolutePath(configHome))
        return false;
    const QString config = QDir::cleanPath(configHome);
    FileAssociationMimeApps list;
    QString oldText;
    if (!ReadMimeApps(config, list, oldText))
        return false;
    // Only types with a remembered value are changed. When there are none, the result is false and
    // the file is left as it is.
    bool any = false;
    for (int i = 0; i < kTypeCount; ++i) {
        QString previous;
        if (!store.ReadString(PreviousDefaultKey(KorvaneTypes(i)), kPreviousValue, previous))
            continue;
        // A remembered empty value removes the type's entry, which puts back the state of having
        // no default.
        list.SetDefault(KorvaneTypes(i), previous);
        any = true;
    }
    if (!any || !WriteMimeApps(config, list, oldText))
        return false;
    // The keys are deleted only after mimeapps.list has been saved, so a failed save keeps them
    // for a later attempt.
    for (int i = 0; i < kTypeCount; ++i)
        store.DeleteKey(PreviousDefaultKey(KorvaneTypes(i)));
    return true;
}

bool RestorePreviousDefault()
{
    return RestorePreviousDefault(ConfigHome(), Registry::Instance());
}
