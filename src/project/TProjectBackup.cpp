#include "project/TProjectBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString WithSlash(QString folder)
{
    // A folder typed the Windows way still names a folder.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Base name and extension the way the project file's name splits: the extension is
// everything from the last dot of the name on.
void SplitName(const QString &ProjectFile, QString &base, QString &ext)
{
    const QString name = QFileInfo(ProjectFile).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    base = dot < 0 ? name : name.left(dot);
    ext = dot < 0 ? QString() : name.mid(dot);
}

// File times are kept at two-second precision in the form the age is counted in.
QDateTime TwoSecond(const QDateTime &t)
{
    const qint64 secs = t.toSecsSinceEpoch();
    return QDateTime::fromSecsSinceEpoch(secs - (secs % 2 + 2) % 2);
}

} // namespace

QString TProjectBackup::BackupName(const QString &ProjectFile, const QString &Folder, const QDateTime &Now)
{
    QString base;
    QString ext;
    SplitName(ProjectFile, base, ext);
    return WithSlash(Folder) + base + Now.toString(QStringLiteral(" (yyyy-MM-dd hh.mm.ss.zzz)")) + ext;
}

bool TProjectBackup::IsBackupOf(const QString &FileName, const QString &ProjectFile)
{
    QString base;
    QString ext;
    SplitName(ProjectFile, base, ext);
    static const QString stamp = QStringLiteral(" \\(.{4}-.{2}-.{2} .{2}\\..{2}\\..{2}\\..{3}\\)");
    const QRegularExpression re(QRegularExpression::anchoredPattern(QRegularExpression::escape(base) + stamp +
                                                                    QRegularExpression::escape(ext)));
    return re.match(FileName).hasMatch();
}

QStringList TProjectBackup::DoBackUp(const QString &ProjectFile, const QString &Folder, quint32 DelOld,
                                     const QDateTime &Now)
{
    if (Folder.isEmpty() || !QFileInfo(ProjectFile).isFile())
        return {};
    const QString folder = WithSlash(Folder);
    if (!QDir().mkpath(folder))
        return {FolderError()};
    QStringList messages;
    const QString target = BackupName(ProjectFile, folder, Now);
    QFile::remove(target);
    if (QFile::copy(ProjectFile, target)) {
        // The copy's own time is the moment of the backup: its age counts from there.
        QFile copy(target);
        if (copy.open(QIODevice::ReadWrite))
            copy.setFileTime(Now, QFileDevice::FileModificationTime);
    } else {
        messages << CopyError();
    }
    if (DelOld > 0)
        DeleteOld(ProjectFile, folder, DelOld, Now);
    return messages;
}

void TProjectBackup::DeleteOld(const QString &ProjectFile, const QString &Folder, quint32 DelOld, const QDateTime &Now)
{
    const QDir dir(Folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    const QDateTime now = Now.toLocalTime();
    for (const QFileInfo &file : files) {
        if (!IsBackupOf(file.fileName(), ProjectFile))
            continue;
        const QDateTime made = TwoSecond(file.lastModified().toLocalTime());
        const qint64 days = qAbs(made.msecsTo(now)) / (24LL * 3600 * 1000);
        if (days >= qint64(DelOld))
            QFile::remove(file.absoluteFilePath());
    }
}
