#pragma once
#include "navigator/TDirectoryWritePlan.h"
#include "navigator/TDirectoryWriteReport.h"

#include <QThread>

#include <atomic>

// Writes a plan into the directory off the main thread, telling its progress; the
// report is read once the thread has finished.
class TDirectoryWriteThread : public QThread
{
    Q_OBJECT
public:
    TDirectoryWriteThread(TDirectoryWritePlan Plan, TDirectoryWriteReport::TLoginSource Login,
                          QObject *Parent = nullptr);
    // Cancels and waits for the thread.
    ~TDirectoryWriteThread() override;

    void Cancel() { FCancelled = true; }
    const TDirectoryWritePlan &Plan() const { return FPlan; }
    const TDirectoryWriteReport &Report() const { return FReport; }

signals:
    void Progress(int Done, int Total);

protected:
    void run() override;

private:
    const TDirectoryWritePlan FPlan;
    const TDirectoryWriteReport::TLoginSource FLogin;
    TDirectoryWriteReport FReport;
    std::atomic<bool> FCancelled{false};
};
