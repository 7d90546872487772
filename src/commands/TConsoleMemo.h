#pragma once
#include "commands/TConsoleProcessState.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <functional>

class TProcessThread;

// A read-only pane that runs one console command at a time and shows what it writes.
// It keeps about the last thousand lines (trimmed to the last 199) so a command that
// never stops cannot grow it without bound. While the user has the focus in it the
// text stands still, so a selection can be copied; the output waiting meanwhile comes
// in at the next update after the focus leaves. Lines that never end are capped too.
class TConsoleMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    static constexpr int kMaxLines = 1000;
    static constexpr int kKeptLines = 199;
    // Characters, for output whose lines are very long or never end.
    static constexpr int kMaxChars = 1000000;

    explicit TConsoleMemo(QWidget *Parent = nullptr);
    ~TConsoleMemo() override;

    // Stops the command running (and everything it started) and starts this one.
    void RunCommand(const QString &Program, const QStringList &Arguments, bool Cp866 = false);
    TProcessThread *ProcessThread() const;
    TConsoleProcessState ProcessState() const { return FProcessState; }
    void SetOnProcessStateChange(std::function<void(TConsoleMemo *)> Handler) { FOnStateChange = std::move(Handler); }

    // From the worker, on the main thread.
    void ProcessUpdate(const QString &Text, TConsoleProcessState State);
    void ProcessDetached(TProcessThread *Worker);

    // The end of the text holding its last Lines lines (a final line break starts no
    // line of its own).
    static QString LastLines(const QString &Text, int Lines);

protected:
    void focusOutEvent(QFocusEvent *Event) override;

private:
    void DetachWorker();
    void SetProcessState(TConsoleProcessState State);
    void Apply();
    void CapCharacters();

    QPointer<TProcessThread> FProcessThread;
    TConsoleProcessState FProcessState = cpNone;
    std::function<void(TConsoleMemo *)> FOnStateChange;
    QString FPending;
    TConsoleProcessState FPendingState = cpNone;
};
