#include "project/TProjectFile.h"

#include "core/EKorvaneError.h"
#include "project/TProject.h"
#include "project/TProjectBackup.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Flushes a folder's entry list, so a rename done in it survives a power cut.
void SyncFolder(const QString &FileName)
{
    const QByteArray dir = QFile::encodeName(QFileInfo(FileName).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

EKorvaneError WriteError(const QString &FileName, const QString &Reason)
{
    return EKorvaneError(QStringLiteral("Невозможно записать файл \"%1\". %2").arg(FileName, Reason));
}

} // namespace

QString TProjectFile::TempFileName(const QString &FileName)
{
    const qsizetype slash = qMax(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
    QString temp = dot > slash ? FileName.left(dot) + QStringLiteral(".~net") : FileName + QStringLiteral(".~net");
    // A project that is itself named *.~net must not be written over in place.
    if (temp == FileName)
        temp += QStringLiteral(".~net");
    return temp;
}

TProjectFile::TOpenResult TProjectFile::Open(const QString &FileName, TProject &Project)
{
    if (!QFileInfo(FileName).isFile())
        return {false, OpenErrorCaption(), NotFoundMessage()};
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return {false, OpenErrorCaption(), file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {false, OpenErrorCaption(), file.errorString()};
    return Load(bytes, Project);
}

TProjectFile::TOpenResult TProjectFile::Load(const QByteArray &Bytes, TProject &Project)
{
    QByteArray data = Bytes;
    QBuffer stream(&data);
    stream.open(QIODevice::ReadOnly);
    try {
        if (!Project.ReadFromStream(stream))
            return {false, OpenErrorCaption(), TProject::NotAProjectMessage()};
    } catch (const EKorvaneError &e) {
        return {false, OpenErrorCaption(), e.Message()};
    }
    return {true, {}, {}};
}

QByteArray TProjectFile::Build(TProject &Project)
{
    QByteArray bytes;
    bytes.reserve(WriteBufferSize);
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    Project.WriteToStream(stream);
    return bytes;
}

QStringList TProjectFile::Save(TProject &Project, const QString &FileName, const QDateTime &Now)
{
    QByteArray bytes;
    bytes.reserve(WriteBufferSize);
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    Project.WriteBlocks(stream);
    QStringList messages;
    // The backup copies the file as it still is on disk: the previous saved version.
    if (Project.BackUpOnSave())
        messages = TProjectBackup::DoBackUp(FileName, Project.BackUpFolder(), Project.BackUpDelOld(), Now);
    bytes.append('\0');
    WriteReplacing(FileName, bytes);
    return messages;
}

void TProjectFile::WriteReplacing(const QString &FileName, const QByteArray &Bytes)
{
    const QString temp = TempFileName(FileName);
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw WriteError(temp, file.errorString());
    const bool written = file.write(Bytes) == Bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    if (!written) {
        const QString reason = file.errorString();
        file.close();
        QFile::remove(temp);
        throw WriteError(temp, reason);
    }
    file.close();
    // rename() puts the new file in the old one's place in one step: there is no
    // moment without a complete project file under its name.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(FileName).constData()) != 0)
        throw WriteError(FileName, QStringLiteral("Сохраненные данные остались в файле \"%1\". %2")
                                       .arg(temp, QString::fromLocal8Bit(std::strerror(errno))));
    SyncFolder(FileName);
}
