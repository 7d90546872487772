#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class TProject;

// Opening and saving project files. Reading takes the whole file into memory first;
// saving builds the whole file in memory, copies the old one into the backups, writes
// a complete temporary file beside it and only then puts it in the old one's place,
// so at every moment either the old file or the complete new one is there.
class TProjectFile
{
public:
    // The least memory reserved for a file being built, so a typical project needs no growth.
    static constexpr qint64 WriteBufferSize = 20971520;

    struct TOpenResult
    {
        bool Ok = false;
        // For the user when not Ok: the window's caption and the message.
        QString Caption;
        QString Message;
    };

    // The name with its extension replaced by ".~net" ("map" → "map.~net").
    static QString TempFileName(const QString &FileName);

    // The whole file into Bytes, as one read into a buffer of its size. False, with
    // the reason in Error, when it cannot be read.
    static bool ReadFileBytes(const QString &FileName, QByteArray &Bytes, QString &Error);
    // Reads the file into Project. On any failure Project is left as it was.
    static TOpenResult Open(const QString &FileName, TProject &Project);
    // The same for bytes already in memory (a resource, a download).
    static TOpenResult Load(const QByteArray &Bytes, TProject &Project);

    // Writes the project to FileName, making a backup of the old file first when the
    // project asks for one. Returns the backup's messages for the user (a backup
    // failure never stops the save); a failure to write raises EKorvaneError and
    // leaves the old file where it was.
    static QStringList Save(TProject &Project, const QString &FileName,
                            const QDateTime &Now = QDateTime::currentDateTime());
    // Where and whether Save keeps the previous version of the file.
    struct TBackUp
    {
        bool On = false;
        QString Folder;
        quint32 DelOld = 0;
    };
    static TBackUp BackUpOf(const TProject &Project);
    // Save in two halves, for a window that builds the blocks between the turns of its
    // event loop: an empty buffer reserved for the blocks, and the rest of the save,
    // which touches no project and may run on any thread.
    static QByteArray BlocksBuffer(const TProject &Project);
    static QStringList StoreBlocks(QByteArray Blocks, const QString &FileName, const TBackUp &BackUp,
                                   const QDateTime &Now);
    // The buffer reserved for building the project's file: the usual reserve, or the
    // project's expected size when that is more, so that building never regrows it.
    static qint64 BufferSizeFor(const TProject &Project);
    // The file's whole content: blocks and end byte, built in the reserved buffer.
    static QByteArray Build(TProject &Project);

    // Writes Bytes to the temporary file, makes it durable, then renames it over
    // FileName. Raises EKorvaneError on failure; FileName is then untouched (when only
    // the rename fails, the new content stays in the temporary file).
    static void WriteReplacing(const QString &FileName, const QByteArray &Bytes);

    static QString OpenErrorCaption() { return QStringLiteral("Ошибка открытия файла"); }
    static QString NotFoundMessage() { return QStringLiteral("Файл не найден"); }
};
