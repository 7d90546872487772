// The buffers a project file is read into and built in: the read gives the file's bytes
// exactly, and the reserve for building is never smaller than the file turns out.
#include "gobjects/TGIconObject.h"
#include "gobjects/TGObjectList.h"
#include "gobjects/TGPictureList.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"
#include "project/TProjectMapData.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

TEST(ProjectFileBuffer, ReadGivesTheFileBytesOrTheReason)
{
    QTemporaryDir dir;
    // Three MiB plus seven bytes, so the size is not a multiple of four and spans far more than a
    // small read.
    QByteArray big(3 * 1024 * 1024 + 7, Qt::Uninitialized);
    QRandomGenerator(5).fillRange(reinterpret_cast<quint32 *>(big.data()), big.size() / 4);
    // The cases run from an empty file and a single zero byte up to the large one.
    const QByteArray cases[] = {QByteArray(), QByteArray(1, '\0'), QByteArray("NetMap bin data file"), big};
    for (const QByteArray &bytes : cases) {
        const QString path = dir.filePath(QStringLiteral("p.net"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // Starts non-empty to show that the read replaces the array rather than appending to it.
        QByteArray read("left over");
        QString error;
        ASSERT_TRUE(TProjectFile::ReadFileBytes(path, read, error)) << error.toStdString();
        EXPECT_EQ(read, bytes) << bytes.size() << " bytes";
    }
    QByteArray read("kept");
    QString error;
    // A missing file fails with a message and leaves the output array untouched.
    EXPECT_FALSE(TProjectFile::ReadFileBytes(dir.filePath(QStringLiteral("missing.net")), read, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(read, QByteArray("kept"));
}

TEST(ProjectFileBuffer, ReserveCoversTheFileWrittenAndTheFileRead)
{
    TGPictureList store;
    TProject project(store);
    project.SetMapFactory(TProjectMapData::Create);
    project.ClearMaps();
    QRandomGenerator rng(9);
    for (int i = 0; i < 12; ++i) {
        // Twelve 2 MiB pictures of random bytes make the built file larger than the fixed
        // WriteBufferSize.
        QByteArray picture(2 * 1024 * 1024, Qt::Uninitialized);
        rng.fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
        store.AddOriginalStream(picture);
    }
    for (int m = 0; m < 3; ++m) {
        auto map = std::make_unique<TProjectMapData>();
        for (int i = 0; i < 400; ++i) {
            auto icon = std::make_unique<TGIconObject>(&map->Objects());
            icon->SetCaption(QStringLiteral("host-%1").arg(i));
            icon->SetPosition(QPoint(10 * i, 20 * m));
            map->Objects().Add(std::move(icon));
        }
        project.AddMap(std::move(map));
    }
    // The pictures alone go beyond the usual reserve.
    const QByteArray first = TProjectFile::Build(project);
    ASSERT_GT(first.size(), TProjectFile::WriteBufferSize);
    // BufferSizeFor must be at least the built size, both for this project and for the one loaded
    // from its bytes.
    EXPECT_GE(TProjectFile::BufferSizeFor(project), first.size());
    const QByteArray again = TProjectFile::Build(project);
    // Building twice from the same project gives identical bytes, and so does building the loaded
    // copy below.
    EXPECT_EQ(again, first);

    TGPictureList readStore;
    TProject read(readStore);
    // The reading project gets the same map factory as the writing one.
    read.SetMapFactory(TProjectMapData::Create);
    ASSERT_TRUE(TProjectFile::Load(first, read).Ok);
    EXPECT_GE(TProjectFile::BufferSizeFor(read), first.size());
    EXPECT_EQ(TProjectFile::Build(read), first);
}
