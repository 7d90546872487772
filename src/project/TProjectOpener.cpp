/*
 * Reads a project file into a project aside a slice at a time. A single-shot timer drives the
 * slices, so the event loop turns between them. The bytes arrive either at once or from a file
 * worker whose result FilePending takes; BeginSteps then sets up FStream and the read steps over
 * FAside. RunSlice and RunToEnd both advance only through StepOnce, which may hand the picture
 * block to a second worker and seeks FStream to that worker's end before stepping on. FEnded stops
 * every path.
 */
#include "project/TProjectOpener.h"

#include "core/EKorvaneError.h"
#include "project/TProject.h"
#include "project/TProjectFile.h"
#include "project/TProjectReadSteps.h"

#include <QBuffer>
#include <QTimer>

namespace {

// The delay between turns while a worker is still running, so the loop polls the worker's future
// instead of spinning at zero delay.
constexpr int kPicturesPollMs = 5;

} // namespace

TProjectOpener::TProjectOpener(TProject &Target, QByteArray Bytes, QObject *Parent)
    : QObject(Parent), FTarget(Target), FBytes(std::move(Bytes)), FTimer(new QTimer(this))
{
    FTimer->setSingleShot(true);
    FTimer->setInterval(0);
    connect(FTimer, &QTimer::timeout, this, &TProjectOpener::RunSlice);
    BeginSteps();
}

TProjectOpener::TProjectOpener(TProject &Target, const QString &FileName, QObject *Parent)
    : QObject(Parent), FTarget(Target), FTimer(new QTimer(this))
{
    FTimer->setSingleShot(true);
    FTimer->setInterval(0);
    connect(FTimer, &QTimer::timeout, this, &TProjectOpener::RunSlice);
    // The worker only fills a TFileRead; nothing else is touched until FilePending takes the
    // result on the window's thread.
    FFile = std::async(std::launch::async, [FileName] {
        TFileRead read;
        // A read error is kept as returned; a read that worked but lacks the magic gets the
        // not-a-project message instead.
        if (TProjectFile::ReadFileBytes(FileName, read.Bytes, read.Error) && !read.Bytes.startsWith(TProject::Magic()))
            read.Error = TProject::NotAProjectMessage();
        return read;
    });
}

TProjectOpener::~TProjectOpener()
{
    WaitForFile();
    WaitForPictures();
}

void TProjectOpener::BeginSteps()
{
    FStream = std::make_unique<QBuffer>(&FBytes);
    FStream->open(QIODevice::ReadOnly);
    FStream->seek(TProject::Magic().size());
    FAside = FTarget.CreateAside();
    FSteps = std::make_unique<TProjectReadSteps>(*FAside, *FStream);
}

bool TProjectOpener::FilePending()
{
    if (!FFile.valid())
        return false;
    if (FFile.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        return true;
    // get() leaves the future invalid, so the result is taken once and WorkerBusy stops counting
    // the file worker.
    TFileRead read = FFile.get();
    if (!read.Error.isEmpty()) {
        FEnded = true;
        emit Refused(read.Error);
        return false;
    }
    FBytes = std::move(read.Bytes);
    BeginSteps();
    return false;
}

void TProjectOpener::WaitForFile()
{
    if (FFile.valid())
        FFile.wait();
}

void TProjectOpener::Start(int SliceMs)
{
    FSliceMs = SliceMs;
    if (!FEnded)
        FTimer->start();
}

void TProjectOpener::RunToEnd()
{
    FTimer->stop();
    WaitForFile();
    FilePending();
    WaitForPictures();
    while (StepOnce(false)) {
    }
}

void TProjectOpener::Cancel()
{
    // The workers are waited for before the steps and the aside go, since the picture worker reads
    // through the steps' pointer.
    FTimer->stop();
    WaitForFile();
    FFile = {};
    WaitForPictures();
    FEnded = true;
    FSteps.reset();
    FAside.reset();
}

bool TProjectOpener::Running() const
{
    return !FEnded;
}

int TProjectOpener::Percent() const
{
    if (FEnded)
        return 100;
    if (!FStream || FBytes.isEmpty())
        return 0;
    // Position over size: 500 of 2000 bytes gives 25. While the picture worker runs, FStream stays
    // at the block's start, so the figure holds until the worker's end is seeked in.
    return int(FStream->pos() * 100 / FBytes.size());
}

void TProjectOpener::Adopt()
{
    if (FAside)
        FTarget.Adopt(*FAside);
    FAside.reset();
}

void TProjectOpener::RunSlice()
{
    QElapsedTimer clock;
    clock.start();
    // At least one step a turn; a step is one block or one map.
    while (StepOnce(true))
        if (WorkerBusy() || clock.elapsed() >= FSliceMs) {
            emit Progress(Percent());
            // The workers are looked after now and then; the loop is free meanwhile.
            if (!FEnded)
                FTimer->start(WorkerBusy() ? kPicturesPollMs : 0);
            return;
        }
}

bool TProjectOpener::WorkerBusy()
{
    return FFile.valid() || PicturesPending();
}

bool TProjectOpener::PicturesPending()
{
    if (!FPictures.valid())
        return false;
    if (FPictures.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        return true;
    WaitForPictures();
    return false;
}

void TProjectOpener::WaitForPictures()
{
    if (FPictures.valid())
        FStream->seek(FPictures.get());
}

bool TProjectOpener::StepOnce(bool PictureWorker)
{
    if (FEnded)
        return false;
    if (FilePending())
        return true;
    if (FEnded) // refused
        return false;
    if (PicturesPending())
        return true;
    if (PictureWorker && FSteps->Block() == TProjectReadSteps::rbPictures) {
        // Copying the pictures out of the file's bytes is most of a large file's reading;
        // the window goes on meanwhile.
        FPictures = std::async(std::launch::async, [steps = FSteps.get(), bytes = FBytes, at = FStream->pos()] {
            // The worker reads its own QBuffer over FBytes from FStream's position, so FStream is
            // never used from two threads; WaitForPictures seeks FStream to the position returned
            // here.
            QBuffer stream;
            stream.setData(bytes);
            stream.open(QIODevice::ReadOnly);
            stream.seek(at);
            steps->ReadPictures(stream);
            return stream.pos();
        });
        return true;
    }
    bool damaged = false;
    try {
        FSteps->Step();
    } catch (const EKorvaneError &error) {
        FError = error.Message();
        damaged = true;
    }
    // Damage ends the read just as the end of the file does; FAside keeps what was read for Adopt,
    // and FError tells the two cases apart.
    if (!damaged && !FSteps->Done())
        return true;
    FEnded = true;
    FSteps.reset();
    emit Progress(100);
    emit Read();
    return false;
}
