/*
 * Runs the write-back in order. Start collects a plan from the cache and the current directory
 * source, then either reports through OnReport or asks through OnConfirm. Run hands the plan to a
 * worker thread and shows a progress dialog. Done, called on the thread's finished signal, turns
 * the thread's report into text, shows it and emits Finished. FThread is set from Run until Done,
 * which is what Running checks.
 */
#include "navigator/TDirectoryWriteBack.h"

#include "core/TSConf.h"
#include "hosts/TDirectorySettings.h"
#include "hosts/THostDirectorySource.h"
#include "navigator/TDirectoryWriteDialog.h"
#include "navigator/TDirectoryWritePlan.h"
#include "navigator/TDirectoryWriteThread.h"
#include "widgets/WorkProgress.h"

#include <QProgressDialog>

TDirectoryWriteBack::TDirectoryWriteBack(const TDBRecordCache &Cache, QWidget *Parent)
    : QObject(Parent), FCache(Cache), FParent(Parent)
{
    // By default these callbacks open modal dialogs on FParent. They can be replaced before Start
    // is called.
    OnConfirm = [this](const QString &Listing) { return TDirectoryWriteDialog::Confirm(FParent, Listing); };
    OnReport = [this](const QString &Text) { TDirectoryWriteDialog::Show(FParent, Text); };
}

TDirectoryWriteBack::~TDirectoryWriteBack() = default;

void TDirectoryWriteBack::Start()
{
    if (Running())
        return;
    TDirectoryWritePlan plan = TDirectoryWritePlan::Collect(FCache, THostDirectorySource::Current());
    if (plan.IsEmpty()) {
        QString text = QStringLiteral("Нет изменений атрибутов каталога, которые можно записать.");
        if (!plan.Skipped.empty())
            text += QStringLiteral("\n\nНе записываются:\n") + plan.SkippedText();
        if (OnReport)
            OnReport(text);
        return;
    }
    QString listing = plan.Text();
    if (!plan.Skipped.empty())
        listing += QStringLiteral("\n\nНе будут записаны:\n") + plan.SkippedText();
    // A missing OnConfirm counts as a no, so nothing is written without an answer.
    if (!OnConfirm || !OnConfirm(listing))
        return;
    Run(std::move(plan));
}

void TDirectoryWriteBack::Run(TDirectoryWritePlan Plan)
{
    TDirectoryWriteReport::TLoginSource login = LoginSource;
    if (!login) {
        const TDirectorySettings settings = TDirectorySettings::Read(TSConf::Instance());
        // The settings are copied into the lambda, so the login is built from the values read now,
        // whenever the thread asks for it.
        login = [settings] { return settings.MakeLogin(); };
    }
    FThread = new TDirectoryWriteThread(std::move(Plan), std::move(login), this);
    QProgressDialog *progress = WorkProgress::Create(FParent, QStringLiteral("Запись изменений в каталог"), true);
    connect(progress, &QProgressDialog::canceled, FThread, &TDirectoryWriteThread::Cancel);
    connect(FThread, &TDirectoryWriteThread::Progress, progress, [progress](int Done, int Total) {
        // This shows the percentage done; for example, 3 of 8 gives 37. A total of zero shows 100.
        progress->setValue(Total > 0 ? Done * 100 / Total : 100);
    });
    connect(FThread, &QThread::finished, progress, &QWidget::close);
    connect(FThread, &QThread::finished, this, &TDirectoryWriteBack::Done);
    FThread->start();
}

void TDirectoryWriteBack::Done()
{
    // FThread is cleared first, so Running is already false when OnReport and Finished run. A
    // second call finds it null and returns.
    TDirectoryWriteThread *thread = FThread;
    FThread = nullptr;
    if (!thread)
        return;
    const QString text = thread->Report().Text(thread->Plan());
    // Done runs from the thread's own finished signal, so the object is deleted later rather than
    // here.
    thread->deleteLater();
    if (OnReport)
        OnReport(text);
    emit Finished();
}
