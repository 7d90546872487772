/*
 * Saves a record cache to a file under the program's data folder and loads it back. The file name
 * joins the project's base name with a short hash of project path, server and login, so each
 * combination gets its own file. Write goes through a save file, so a failed write leaves any
 * earlier file in place. Read refuses oversized files before reading the whole file into memory.
 */
#include "navigator/TDBCacheFile.h"

#include "core/EKorvaneError.h"
#include "core/TValueList.h"
#include "navigator/TDBRecordCache.h"
#include "project/TProject.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace DBCacheFile {

namespace {

// 1 GiB.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void EnsureFolder(const QString &Path)
{
    if (!QDir().mkpath(Path))
        throw EKorvaneError(QStringLiteral("Не удалось создать папку \"%1\"").arg(Path));
    // Owner-only access; execute is kept so the folder can still be entered.
    QFile::setPermissions(Path, kOwnerOnly | QFileDevice::ExeOwner);
}

} // namespace

QString Folder()
{
    // The backup folder's parent is the program's own data folder.
    return QDir::cleanPath(TProject::DefaultBackUpFolder() + QStringLiteral("..")) + QStringLiteral("/dbcashe/");
}

QString FileName(const QString &ProjectPath, const QString &ServerUrl, const QString &Login)
{
    // Without a project path there is no cache file, and callers get an empty name.
    if (ProjectPath.isEmpty())
        return {};
    const QFileInfo info(ProjectPath);
    const QByteArray key = (info.absoluteFilePath() + QLatin1Char('\n') + ServerUrl + QLatin1Char('\n') + Login).toUtf8();
    // The first 16 hex digits (64 bits) of the SHA-256 of absolute path, server URL and login,
    // joined by line breaks.
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    return Folder() + info.completeBaseName() + QLatin1Char('-') + hash + QStringLiteral(".dbcash");
}

void Write(const TDBRecordCache &Cache, const QString &FileName)
{
    EnsureFolder(QFileInfo(FileName).absolutePath());
    TValueList list;
    Cache.WriteTo(list);
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EKorvaneError(QStringLiteral("Не удалось записать \"%1\": %2").arg(FileName, file.errorString()));
    // Set before any data is written.
    file.setPermissions(kOwnerOnly);
    list.WriteToStream(file);
    if (!file.commit())
        throw EKorvaneError(QStringLiteral("Не удалось записать \"%1\": %2").arg(FileName, file.errorString()));
}

void Read(TDBRecordCache &Cache, const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EKorvaneError(QStringLiteral("Не удалось открыть \"%1\": %2").arg(FileName, file.errorString()));
    if (file.size() > kMaxFileBytes)
        throw EKorvaneError(QStringLiteral("Файл \"%1\" слишком велик").arg(FileName));
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TValueList list;
    list.ReadFromStream(buffer);
    Cache.ReadFrom(list);
}

} // namespace DBCacheFile
