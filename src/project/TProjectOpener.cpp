#include "project/TProjectOpener.h"

#include "core/EKorvaneError.h"
#include "project/TProject.h"
#include "project/TProjectReadSteps.h"

#include <QBuffer>
#include <QTimer>

TProjectOpener::TProjectOpener(TProject &Target, QByteArray Bytes, QObject *Parent)
    : QObject(Parent), FTarget(Target), FBytes(std::move(Bytes)), FStream(std::make_unique<QBuffer>(&FBytes)),
      FAside(Target.CreateAside()), FTimer(new QTimer(this))
{
    FStream->open(QIODevice::ReadOnly);
    FStream->seek(TProject::Magic().size());
    FSteps = std::make_unique<TProjectReadSteps>(*FAside, *FStream);
    FTimer->setSingleShot(true);
    FTimer->setInterval(0);
    connect(FTimer, &QTimer::timeout, this, &TProjectOpener::RunSlice);
}

TProjectOpener::~TProjectOpener() = default;

void TProjectOpener::Start(int SliceMs)
{
    FSliceMs = SliceMs;
    if (!FEnded)
        FTimer->start();
}

void TProjectOpener::RunToEnd()
{
    FTimer->stop();
    while (StepOnce()) {
    }
}

void TProjectOpener::Cancel()
{
    FTimer->stop();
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
    if (FEnded || FBytes.isEmpty())
        return 100;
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
    while (StepOnce())
        if (clock.elapsed() >= FSliceMs) {
            emit Progress(Percent());
            FTimer->start();
            return;
        }
}

bool TProjectOpener::StepOnce()
{
    if (FEnded)
        return false;
    bool damaged = false;
    try {
        FSteps->Step();
    } catch (const EKorvaneError &error) {
        FError = error.Message();
        damaged = true;
    }
    if (!damaged && !FSteps->Done())
        return true;
    FEnded = true;
    FSteps.reset();
    emit Progress(100);
    emit Read();
    return false;
}
