/*
 * Builds a project file's bytes into FBytes through TProjectWriteSteps, one time slice per timer
 * turn. It then hands them to Store on FWriter, or, under Finish, stores them at once. FSteps and
 * FStream exist only while building, and their absence tells Finish that the build is over. End
 * emits Progress(100) and Saved, and FEnded keeps a late queued callback or a second Finish from
 * ending the save again.
 */
#include "project/TProjectSaver.h"

#include "core/EKorvaneError.h"
#include "project/TProject.h"
#include "project/TProjectWriteSteps.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTimer>

namespace {

// Building the bytes is this share of the bar, writing them the rest.
constexpr int kBuildPercent = 60;

} // namespace

TProjectSaver::TProjectSaver(TProject &Project, QString FileName, QDateTime Now, QObject *Parent)
    : QObject(Parent), FProject(Project), FFileName(std::move(FileName)), FNow(std::move(Now)),
      FBackUp(TProjectFile::BackUpOf(Project)), FBytes(TProjectFile::BlocksBuffer(Project)),
      FExpected(std::max<qint64>(1, Project.StreamSizeHint())), FStream(std::make_unique<QBuffer>(&FBytes)),
      FTimer(new QTimer(this))
{
    FStream->open(QIODevice::WriteOnly);
    FSteps = std::make_unique<TProjectWriteSteps>(FProject, *FStream);
    FTimer->setSingleShot(true);
    FTimer->setInterval(0);
    connect(FTimer, &QTimer::timeout, this, &TProjectSaver::BuildSlice);
}

TProjectSaver::~TProjectSaver()
{
    if (FWriter.joinable())
        FWriter.join();
}

void TProjectSaver::Start(int SliceMs)
{
    FSliceMs = SliceMs;
    FTimer->start();
}

void TProjectSaver::Finish()
{
    if (FEnded)
        return;
    FTimer->stop();
    if (FSteps) {
        if (Build(-1))
            Store();
        FSteps.reset();
        FStream.reset();
    } else if (FWriter.joinable()) {
        FWriter.join();
    }
    End();
}

bool TProjectSaver::Build(int SliceMs)
{
    QElapsedTimer clock;
    clock.start();
    // Each step gets what is left of the slice, at least 1 ms: 15 ms into a 20 ms slice, a map may
    // spend 5 ms preparing, while -1 gives it any time.
    try {
        // At least one step a turn; a step is one block or one map.
        do
            FSteps->Step(SliceMs < 0 ? -1 : std::max<int>(1, SliceMs - int(clock.elapsed())));
        while (!FSteps->Done() && (SliceMs < 0 || clock.elapsed() < SliceMs));
    } catch (const EKorvaneError &error) {
        // A map that went away under the save: nothing is written.
        FError = error.Message();
        return false;
    }
    return true;
}

void TProjectSaver::BuildSlice()
{
    if (!Build(FSliceMs)) {
        FSteps.reset();
        FStream.reset();
        End();
        return;
    }
    // Written bytes against the size hint fill up to 60: 3 MB of 6 MB expected gives 30. FExpected
    // is at least 1, and the cap holds when the bytes outgrow the hint.
    emit Progress(int(std::min<qint64>(FSteps->Written() * kBuildPercent / FExpected, kBuildPercent)));
    // A slot connected to Progress may have called Finish, which has already ended the save.
    if (FEnded)
        return;
    if (!FSteps->Done()) {
        FTimer->start();
        return;
    }
    FSteps.reset();
    FStream.reset();
    StartWriting();
}

void TProjectSaver::StartWriting()
{
    // The bytes are the project as it was; the thread touches nothing else.
    FWriter = std::thread([this] {
        Store();
        QMetaObject::invokeMethod(this, [this] {
            // Finish may have joined the thread and ended the save first; in that case this queued
            // call does nothing.
            if (FEnded)
                return;
            FWriter.join();
            End();
        }, Qt::QueuedConnection);
    });
}

void TProjectSaver::Store()
{
    try {
        FMessages = TProjectFile::StoreBlocks(std::move(FBytes), FFileName, FBackUp, FNow);
    } catch (const EKorvaneError &error) {
        FError = error.Message();
    }
    FBytes = QByteArray();
}

void TProjectSaver::End()
{
    FEnded = true;
    emit Progress(100);
    emit Saved();
}
