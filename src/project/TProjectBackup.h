#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// The rotating copies a project leaves in its backup folder before each save: the
// file as it still is on disk, under its name with the moment of the copy, and the
// copies that have grown too old deleted.
class TProjectBackup
{
public:
    // "plant.net" at 14:07:09.042 on 5 March 2017 → "plant (2017-03-05 14.07.09.042).net".
    static QString BackupName(const QString &ProjectFile, const QString &Folder, const QDateTime &Now);
    // Whether a file name is a backup of that project (any moment).
    static bool IsBackupOf(const QString &FileName, const QString &ProjectFile);

    // Runs only when Folder is not empty and the project file exists. Returns the
    // messages to show the user ("Ошибка резервного копирования"), none when all
    // went well; a failure never stops the save that asked for the backup.
    static QStringList DoBackUp(const QString &ProjectFile, const QString &Folder, quint32 DelOld,
                                const QDateTime &Now = QDateTime::currentDateTime());

    static QString Caption() { return QStringLiteral("Ошибка резервного копирования"); }
    static QString FolderError() { return QStringLiteral("Ошибка создания каталога резервных копий"); }
    static QString CopyError() { return QStringLiteral("Невозможно скопировать исходный файл"); }

private:
    static void DeleteOld(const QString &ProjectFile, const QString &Folder, quint32 DelOld, const QDateTime &Now);
};
