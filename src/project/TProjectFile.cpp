#include "project/TProjectFile.h"

#include "core/EKorvaneError.h"
#include "platform/LargePages.h"
#include "project/TProject.h"
#include "project/TProjectBackup.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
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

// The bytes straight to the file, without a copy through the device's buffer, then
// made durable. False with the reason when any of it fails.
bool WriteWhole(int Fd, const QByteArray &Bytes, QString &Reason)
{
    const char *at = Bytes.constData();
    qsizetype left = Bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(Fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Reason = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC));
            return false;
        }
        at += n;
        left -= n;
    }
    if (::fsync(Fd) != 0) {
        Reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

// The buffer a file is built or read in: reserved once at its full expected size, so
// it never moves what it holds, and asked to be backed by large pages (filling 50 MB of
// ordinary fresh pages takes some 12,000 page faults).
QByteArray ReservedBuffer(qint64 Size)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(Size));
    LargePages::Advise(bytes.data(), bytes.capacity());
    return bytes;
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

bool TProjectFile::ReadFileBytes(const QString &FileName, QByteArray &Bytes, QString &Error)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        Error = file.errorString();
        return false;
    }
    // Read in one go into a buffer of the file's size; a file that changes meanwhile
    // gives what it holds at the end (fewer bytes, or the rest read after).
    const qint64 size = qMax<qint64>(file.size(), 0);
    QByteArray bytes = ReservedBuffer(size + 1);
    bytes.resize(qsizetype(size));
    qint64 got = 0;
    while (got < size) {
        const qint64 n = file.read(bytes.data() + got, size - got);
        if (n <= 0)
            break;
        got += n;
    }
    bytes.resize(qsizetype(got));
    if (got == size && file.error() == QFileDevice::NoError)
        bytes += file.readAll();
    if (file.error() != QFileDevice::NoError) {
        Error = file.errorString();
        return false;
    }
    Bytes = std::move(bytes);
    return true;
}

TProjectFile::TOpenResult TProjectFile::Open(const QString &FileName, TProject &Project)
{
    if (!QFileInfo(FileName).isFile())
        return {false, OpenErrorCaption(), NotFoundMessage()};
    QByteArray bytes;
    QString error;
    if (!ReadFileBytes(FileName, bytes, error))
        return {false, OpenErrorCaption(), error};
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

qint64 TProjectFile::BufferSizeFor(const TProject &Project)
{
    return std::max<qint64>(WriteBufferSize, Project.StreamSizeHint());
}

QByteArray TProjectFile::Build(TProject &Project)
{
    QByteArray bytes = ReservedBuffer(BufferSizeFor(Project));
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    Project.WriteToStream(stream);
    return bytes;
}

TProjectFile::TBackUp TProjectFile::BackUpOf(const TProject &Project)
{
    return {Project.BackUpOnSave(), Project.BackUpFolder(), Project.BackUpDelOld()};
}

QByteArray TProjectFile::BlocksBuffer(const TProject &Project)
{
    // One byte more for the end byte, added after the backup.
    return ReservedBuffer(BufferSizeFor(Project) + 1);
}

QStringList TProjectFile::StoreBlocks(QByteArray Blocks, const QString &FileName, const TBackUp &BackUp,
                                      const QDateTime &Now)
{
    QStringList messages;
    // The backup copies the file as it still is on disk: the previous saved version.
    if (BackUp.On)
        messages = TProjectBackup::DoBackUp(FileName, BackUp.Folder, BackUp.DelOld, Now);
    Blocks.append('\0');
    WriteReplacing(FileName, Blocks);
    return messages;
}

QStringList TProjectFile::Save(TProject &Project, const QString &FileName, const QDateTime &Now)
{
    QByteArray bytes = BlocksBuffer(Project);
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    Project.WriteBlocks(stream);
    stream.close();
    return StoreBlocks(std::move(bytes), FileName, BackUpOf(Project), Now);
}

void TProjectFile::WriteReplacing(const QString &FileName, const QByteArray &Bytes)
{
    const QString temp = TempFileName(FileName);
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw WriteError(temp, file.errorString());
    QString reason;
    if (!WriteWhole(file.handle(), Bytes, reason)) {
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
