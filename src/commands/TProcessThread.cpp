#include "commands/TProcessThread.h"

#include "commands/TConsoleMemo.h"
#include "core/AnsiCodec.h"
#include "platform/ConsoleProcess.h"

#include <QElapsedTimer>
#include <QStringDecoder>

namespace {

// Text is handed to the pane at most this often, so a flood of output costs the
// window a handful of updates a second, not one per chunk.
constexpr int kHandOverMs = 40;
constexpr int kPollMs = 10;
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
    QStringDecoder utf8(QStringDecoder::Utf8);
    char buffer[kChunkBytes + 1];
    QString pending;
    qsizetype pendingLines = 0;
    bool anyText = false;
    QElapsedTimer sinceHandOver;
    sinceHandOver.start();
    int quietAfterEnd = 0;
    while (!FTerminate) {
        const qint64 n = process.Read(buffer, kChunkBytes, kPollMs);
        if (n < 0)
            break; // every writer is gone: all output is in
        if (n > 0) {
            const QByteArrayView chunk(buffer, n);
            const QString text = FCp866 ? AnsiCodec::FromOem(chunk.toByteArray()) : utf8.decode(chunk);
            pending += text;
            // The pane keeps the last lines only; a flood need not be carried whole.
            pendingLines += text.count(u'\n');
            if (pendingLines > 2 * TConsoleMemo::kMaxLines) {
                pending = TConsoleMemo::LastLines(pending, TConsoleMemo::kMaxLines);
                pendingLines = TConsoleMemo::kMaxLines;
            }
            quietAfterEnd = 0;
        } else if (process.LeaderEnded() && (quietAfterEnd += kPollMs) >= kDrainQuietMs) {
            break; // ended, but something it started keeps the pipe open
        }
        if (!pending.isEmpty() && sinceHandOver.elapsed() >= kHandOverMs) {
            anyText = true;
            Report(pending, cpRun);
            pending.clear();
            pendingLines = 0;
            sinceHandOver.restart();
        }
    }
    const bool stopped = FTerminate;
    const int code = process.EndGroup(stopped ? 2000 : 0);
    if (!stopped) {
        anyText = anyText || !pending.isEmpty();
        if (code != 0)
            pending += (anyText ? QStringLiteral("\n") : QString()) + ExitMessage(code);
        Report(pending, code == 0 ? cpOk : cpError);
    }
    QMetaObject::invokeMethod(this, [this] { if (FOwner) FOwner->ProcessDetached(this); },
                              Qt::BlockingQueuedConnection);
}
