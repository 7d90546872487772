/*
 * Tests how a project gets to and from disk: naming the temporary file, saving to any path, naming
 * and pruning backups, reporting backup failures without stopping the save, and keeping the old
 * file whole when a write fails or is killed. Saves run through TProjectFile, which copies the
 * earlier file into the backup folder under a timestamped name from TProjectBackup and then writes
 * the new bytes through WriteReplacing. The last test forks a writer and kills it at varied
 * moments. After each kill the file must match the old bytes or the new bytes exactly.
 */
#include "ProjectTestSupport.h"

#include "gobjects/TGPictureList.h"
#include "project/TProject.h"
#include "project/TProjectBackup.h"
#include "project/TProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace projecttest;

namespace {

// A file that cannot be opened reads as an empty array, so a missing file simply fails the byte
// comparison.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Only plain files, sorted by name; backup names hold a yyyy-MM-dd time, so name order is also
// time order.
QStringList Backups(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(ProjectFile, TemporaryNameReplacesOrAppendsTheExtension)
{
    // Only a trailing ".net" becomes ".~net"; anything else gets ".~net" appended. A dot in a
    // folder name ("p.d") does not count, and a name already ending in ".~net" gets a second one.
    const struct { const char *in; const char *out; } cases[] = {
        {"/p/plant.net", "/p/plant.~net"},
        {"/p/plant", "/p/plant.~net"},
        {"/p.d/plant", "/p.d/plant.~net"},
        {"/p/a.b.net", "/p/a.b.~net"},
        {"/p/x.~net", "/p/x.~net.~net"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TProjectFile::TempFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ProjectFile, SaveToAPathWithoutExtensionWritesThatPath)
{
    QTemporaryDir dir;
    TGPictureList store;
    TProject project(store);
    project.SetBackUpOnSave(false);
    // No extension here, to show that the path is written as given and not with ".net" added.
    const QString path = dir.filePath(QStringLiteral("plant"));
    EXPECT_TRUE(TProjectFile::Save(project, path).isEmpty());
    EXPECT_EQ(ReadAll(path), Bytes(project));
    // The single entry shows the temporary file does not outlive a successful save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("plant")});

    TGPictureList readStore;
    TProject read(readStore);
    EXPECT_TRUE(TProjectFile::Open(path, read).Ok);
    const TProjectFile::TOpenResult missing = TProjectFile::Open(dir.filePath(QStringLiteral("none.net")), read);
    EXPECT_FALSE(missing.Ok);
    // A missing file is not an exception: Open reports it through Ok and Message.
    EXPECT_EQ(missing.Message, QStringLiteral("Файл не найден"));
}

TEST(ProjectFile, BackupNameCarriesTheMoment)
{
    // The 42 ms are written with three digits as "042" in the expected name.
    const QDateTime at(QDate(2017, 3, 5), QTime(14, 7, 9, 42));
    EXPECT_EQ(TProjectBackup::BackupName(QStringLiteral("/w/plant.net"), QStringLiteral("/b"), at),
              QStringLiteral("/b/plant (2017-03-05 14.07.09.042).net"));
    // A trailing slash on the folder must not produce a doubled separator.
    EXPECT_EQ(TProjectBackup::BackupName(QStringLiteral("/w/plant.net"), QStringLiteral("/b/"), at),
              QStringLiteral("/b/plant (2017-03-05 14.07.09.042).net"));
    EXPECT_TRUE(TProjectBackup::IsBackupOf(QStringLiteral("plant (2017-03-05 14.07.09.042).net"), QStringLiteral("/w/plant.net")));
    // Milliseconds with two digits do not match, so only names in the exact form count as backups.
    EXPECT_FALSE(TProjectBackup::IsBackupOf(QStringLiteral("plant (2017-03-05 14.07.09.04).net"), QStringLiteral("/w/plant.net")));
    EXPECT_FALSE(TProjectBackup::IsBackupOf(QStringLiteral("plant2 (2017-03-05 14.07.09.042).net"), QStringLiteral("/w/plant.net")));
    EXPECT_FALSE(TProjectBackup::IsBackupOf(QStringLiteral("plant (2017-03-05 14.07.09.042).kmap"), QStringLiteral("/w/plant.net")));
}

TEST(ProjectFile, SecondSaveKeepsTheFirstVersionAndOldBackupsGo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plant.net"));
    const QString folder = dir.filePath(QStringLiteral("backups")); // no trailing slash
    TGPictureList store;
    TProject project(store);
    project.SetBackUpFolder(folder);
    // Backups more than one day old are deleted on save.
    project.SetBackUpDelOld(1);
    const QDateTime t0(QDate(2024, 1, 10), QTime(9, 0, 0, 0));

    project.SetProjectComment(QStringLiteral("первая"));
    TProjectFile::Save(project, path, t0);
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the first save has nothing to back up";
    const QByteArray first = ReadAll(path);

    project.SetProjectComment(QStringLiteral("вторая"));
    EXPECT_TRUE(TProjectFile::Save(project, path, t0.addSecs(60)).isEmpty());
    QStringList names = Backups(folder);
    // The name carries the moment of the second save (09:01), but the contents are the first
    // version, which that save replaced.
    ASSERT_EQ(names, QStringList{QStringLiteral("plant (2024-01-10 09.01.00.000).net")});
    EXPECT_EQ(ReadAll(folder + QStringLiteral("/") + names[0]), first);
    EXPECT_EQ(ReadAll(path), Bytes(project));

    // A day and more later the old copy goes, the one just made stays.
    TProjectFile::Save(project, path, t0.addDays(1).addSecs(3600));
    // The third save, at 2024-01-11 10:00, backs up the second version; the 09:01 copy from the
    // day before is then 24 h 59 min old, past one day, so it is removed.
    names = Backups(folder);
    EXPECT_EQ(names, QStringList{QStringLiteral("plant (2024-01-11 10.00.00.000).net")});

    // With 0 days nothing is ever deleted.
    project.SetBackUpDelOld(0);
    TProjectFile::Save(project, path, t0.addDays(30));
    // Two backups: the 10:00 one and the one this save added, since 0 turns deletion off.
    EXPECT_EQ(Backups(folder).size(), 2);

    // Without backups on save, none is made.
    project.SetBackUpOnSave(false);
    TProjectFile::Save(project, path, t0.addDays(31));
    EXPECT_EQ(Backups(folder).size(), 2);
}

TEST(ProjectFile, BackupFailuresAreReportedAndTheSaveGoesOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plant.net"));
    // A plain file named "file" stops "file/sub" from being created as a folder.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TGPictureList store;
    TProject project(store);
    project.SetBackUpFolder(dir.filePath(QStringLiteral("file/sub")));
    // This first save has no earlier file, so no backup is attempted and no message comes back.
    TProjectFile::Save(project, path);
    project.SetProjectComment(QStringLiteral("новая"));
    const QStringList messages = TProjectFile::Save(project, path);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Ошибка создания каталога резервных копий")});
    // The failed backup is only reported; the project itself is still written in full.
    EXPECT_EQ(ReadAll(path), Bytes(project));
}

TEST(ProjectFile, FailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plant.net"));
    TProjectFile::WriteReplacing(path, QByteArray("old"));
    // The temporary name is taken by a folder: the new file cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("plant.~net")));
    // WriteReplacing reports the failed write by throwing, not by returning a status.
    EXPECT_ANY_THROW(TProjectFile::WriteReplacing(path, QByteArray("new")));
    EXPECT_EQ(ReadAll(path), QByteArray("old"));
}

// A save killed at any moment leaves either the old file or the complete new one.
TEST(ProjectFile, SaveKilledMidWayLosesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plant.net"));
    // The two contents differ in size and in byte value, so a file cut short or mixed shows up at
    // once.
    const QByteArray oldBytes(3 * 1024 * 1024, 'o');
    const QByteArray newBytes(5 * 1024 * 1024, 'n');
    TProjectFile::WriteReplacing(path, oldBytes);
    int sawOld = 0;
    int sawNew = 0;
    for (int round = 0; round < 12; ++round) {
        TProjectFile::WriteReplacing(path, oldBytes);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child loops forever and never returns into the test framework; only the SIGKILL
        // below ends it.
        if (child == 0) {
            for (;;) {
                TProjectFile::WriteReplacing(path, newBytes);
                TProjectFile::WriteReplacing(path, oldBytes);
            }
        }
        // The kill lands 2 ms after the fork in round 0 and 79 ms after it in round 11, so it
        // falls at different points of the writes.
        usleep(useconds_t(2000 + round * 7000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const QByteArray now = ReadAll(path);
        ASSERT_TRUE(now == oldBytes || now == newBytes) << "round " << round << ": " << now.size() << " bytes";
        (now == oldBytes ? sawOld : sawNew)++;
    }
    // Every round lands in one of the two counts; a torn file would already have stopped the test
    // at the ASSERT above.
    EXPECT_EQ(sawOld + sawNew, 12);
}
