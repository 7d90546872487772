#pragma once
#include "navigator/TDirectoryWriteReport.h"

#include <QObject>

#include <functional>

class QWidget;
class TDBRecordCache;
class TDirectoryWriteThread;
struct TDirectoryWritePlan;

// "Сохранить изменения а AD": collects the pending "ad_" edits, shows the user what
// would be written where, and on their word writes it on a worker thread with a
// progress bar, then tells what was written and what was not. The pending edits stay
// pending (the inventory server still has to be told by "Сохранить").
class TDirectoryWriteBack : public QObject
{
    Q_OBJECT
public:
    TDirectoryWriteBack(const TDBRecordCache &Cache, QWidget *Parent);
    ~TDirectoryWriteBack() override;

    // The window's questions and messages; tests answer them without one.
    std::function<bool(const QString &Listing)> OnConfirm;
    std::function<void(const QString &Text)> OnReport;
    // How to sign in; by default from the directory settings (read when Start runs).
    TDirectoryWriteReport::TLoginSource LoginSource;

    // Does nothing while an earlier write is still running.
    void Start();
    bool Running() const { return FThread != nullptr; }

signals:
    void Finished();

private:
    void Run(TDirectoryWritePlan Plan);
    void Done();

    const TDBRecordCache &FCache;
    QWidget *FParent;
    TDirectoryWriteThread *FThread = nullptr; // a child while it runs
};
