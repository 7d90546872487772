#include "commands/TProcessThread.h"

#include "commands/TConsoleMemo.h"
#include "commands/TConsoleOutputTail.h"
#include "platform/ConsoleProcess.h"

#include <QElapsedTimer>

#include <vector>

namespace {

// Text is handed to the pane at most this often, so a flood of output costs the
// window a handful of updates a second, not one per chunk.
constexpr int kHandOverMs = 40;
constexpr int kPollMs = 10;
constexpr qint64 kReadBytes = 256 * 1024;
// Past this much waiting output only the end the pane can show is kept.
constexpr qsizetype kTrimBytes = 1024 * 1024;
// Once the command has ended, output still trickling in from what it left behind is
// read for this long before the group is ended.
constexpr int kDrainQuietMs = 200;

} // namespace

TProcessThread::TProcessThread(const QString &Program, const QStringList &Arguments, bool Cp866, TConsoleMemo *Owner)
    : FProgram(Program), FArguments(Arguments), FCp866(Cp866), FOwner(Owner)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void TProcessThread::Detach()
{
    FOwner = nullptr;
    FTerminate = true;
}

QString TProcessThread::ExitMessage(int ExitCode)
{
    return QStringLiteral("Операция завершена с ошибкой. Код возврата: ") + QString::number(ExitCode);
}

void TProcessThread::Report(const QString &Text, TConsoleProcessState State)
{
    QMetaObject::invokeMethod(
        this,
        [this, Text, State] {
            if (FOwner)
                FOwner->ProcessUpdate(Text, State);
        },
        Qt::BlockingQueuedConnection);
}

void TProcessThread::run()
{
    Report(QString(), cpRun);
    ConsoleProcess process;
    QString error;
    if (!process.Start(FProgram, FArguments, &error)) {
        Report(QStringLiteral("Не удалось запустить \"%1\": %2").arg(FProgram, error), cpError);
        QMetaObject::invokeMethod(this, [this] { if (FOwner) FOwner->ProcessDetached(this); },
                                  Qt::BlockingQueuedConnection);
        return;
    }
    // Reads as much as the pipe holds: the pane shows the same text whatever the size
    // of the reads, and a flood costs a fraction of the system calls.
    std::vector<char> buffer(kReadBytes);
    TConsoleOutputTail pending(FCp866, TConsoleMemo::kMaxLines, kTrimBytes);
    bool anyText = false;
    QElapsedTimer sinceHandOver;
    sinceHandOver.start();
    int quietAfterEnd = 0;
    while (!FTerminate) {
        const qint64 n = process.Read(buffer.data(), kReadBytes, kPollMs);
        if (n < 0)
            break; // every writer is gone: all output is in
        if (n > 0) {
            pending.Append(QByteArrayView(buffer.data(), n));
            quietAfterEnd = 0;
        } else if (process.LeaderEnded() && (quietAfterEnd += kPollMs) >= kDrainQuietMs) {
            break; // ended, but something it started keeps the pipe open
        }
        if (!pending.IsEmpty() && sinceHandOver.elapsed() >= kHandOverMs) {
            anyText = true;
            Report(pending.Take(), cpRun);
            sinceHandOver.restart();
        }
    }
    const bool stopped = FTerminate;
    const int code = process.EndGroup(stopped ? 2000 : 0);
    if (!stopped) {
        anyText = anyText || !pending.IsEmpty();
        QString text = pending.Take();
        if (code != 0)
            text += (anyText ? QStringLiteral("\n") : QString()) + ExitMessage(code);
        Report(text, code == 0 ? cpOk : cpError);
    }
    QMetaObject::invokeMethod(this, [this] { if (FOwner) FOwner->ProcessDetached(this); },
                              Qt::BlockingQueuedConnection);
}
