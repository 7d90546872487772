/*
 * A read-only console pane fed by a TProcessThread. ProcessUpdate buffers text in FPending and
 * trims it by lines and characters. Apply moves the buffer into the document, trims the document
 * to kKeptLines once it passes kMaxLines, and scrolls to the end. While the pane has focus and the
 * process is still running, text only accumulates, so selection and scrolling are left alone.
 * Losing focus or a change of state flushes the buffer.
 */
#include "commands/TConsoleMemo.h"

#include "commands/TProcessThread.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// Output held while the pane has the focus is cut at this many lines too.
constexpr int kMaxPendingLines = TConsoleMemo::kMaxLines * 2;


// For example, "a\nb\n" has three blocks, the last one empty, so it counts as two lines.
int LineCount(const QTextDocument &Document)
{
    // A text ending in a line break has an empty last block, which is no line.
    return Document.blockCount() - (Document.lastBlock().text().isEmpty() ? 1 : 0);
}

} // namespace

QString TConsoleMemo::LastLines(const QString &Text, int Lines)
{
    qsizetype at = Text.size() - (Text.endsWith(u'\n') ? 1 : 0);
    for (int seen = 0; seen < Lines; ++seen) {
        at = Text.lastIndexOf(u'\n', at - 1);
        if (at < 0)
            return Text;
    }
    return Text.mid(at + 1);
}

TConsoleMemo::TConsoleMemo(QWidget *Parent) : QPlainTextEdit(Parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

TConsoleMemo::~TConsoleMemo()
{
    DetachWorker();
}

TProcessThread *TConsoleMemo::ProcessThread() const { return FProcessThread.data(); }

void TConsoleMemo::DetachWorker()
{
    if (FProcessThread)
        FProcessThread->Detach();
    FProcessThread = nullptr;
}

void TConsoleMemo::RunCommand(const QString &Program, const QStringList &Arguments, bool Cp866)
{
    // Any previous worker is detached and the buffer and pane are cleared before the new worker is
    // created with this pane as its owner.
    DetachWorker();
    FPending.clear();
    clear();
    FProcessThread = new TProcessThread(Program, Arguments, Cp866, this);
}

void TConsoleMemo::SetProcessState(TConsoleProcessState State)
{
    // Listeners are told only of real changes.
    if (FProcessState == State)
        return;
    FProcessState = State;
    if (FOnStateChange)
        FOnStateChange(this);
}

void TConsoleMemo::ProcessUpdate(const QString &Text, TConsoleProcessState State)
{
    FPending += Text;
    FPendingState = State;
    // More than twice kMaxLines breaks keeps the last kMaxLines lines. More than kMaxChars keeps
    // the last half, which may start mid-line.
    if (FPending.count(u'\n') > kMaxPendingLines)
        FPending = LastLines(FPending, kMaxLines);
    if (FPending.size() > kMaxChars)
        FPending = FPending.right(kMaxChars / 2);
    // Held back only while both the new state and the current state are running, so a finishing
    // state always reaches the pane at once.
    if (hasFocus() && State == cpRun && FProcessState == cpRun)
        return;
    Apply();
}

void TConsoleMemo::Apply()
{
    SetProcessState(FPendingState);
    const qsizetype newLines = FPending.count(u'\n');
    // When the new text alone has at least kKeptLines lines and would push the document past
    // kMaxLines, the document is replaced by the last kKeptLines lines of the new text.
    if (newLines >= kKeptLines && LineCount(*document()) + newLines > kMaxLines) {
        // Only the new text's end stays: nothing else needs laying out.
        setPlainText(LastLines(FPending, kKeptLines));
        FPending.clear();
    } else if (!FPending.isEmpty()) {
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertText(FPending);
        FPending.clear();
        const int lines = LineCount(*document());
        if (lines > kMaxLines) {
            QTextCursor top(document());
            top.movePosition(QTextCursor::Start);
            // Selects from the start to the block kKeptLines before the end, so about kKeptLines
            // lines remain after the removal.
            top.setPosition(document()->findBlockByNumber(lines - kKeptLines).position(), QTextCursor::KeepAnchor);
            top.removeSelectedText();
        }
        CapCharacters();
    }
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// Lines without line breaks could otherwise grow the pane without bound: the text is
// cut to its last half, from a line start where there is one.
void TConsoleMemo::CapCharacters()
{
    const int size = document()->characterCount();
    if (size <= kMaxChars)
        return;
    // characterCount includes the final paragraph separator. The cut moves forward to the next
    // block's start when that block begins before the last character, so the kept text starts with
    // a whole line.
    int from = size - kMaxChars / 2;
    const QTextBlock block = document()->findBlock(from);
    if (block.isValid() && block.next().isValid() && block.next().position() < size - 1)
        from = block.next().position();
    QTextCursor top(document());
    top.setPosition(from, QTextCursor::KeepAnchor);
    top.removeSelectedText();
}

void TConsoleMemo::focusOutEvent(QFocusEvent *Event)
{
    QPlainTextEdit::focusOutEvent(Event);
    if (!FPending.isEmpty())
        Apply();
}

// Clears the pointer only when Worker is the current one, so an older worker finishing after
// RunCommand does not drop the new one.
void TConsoleMemo::ProcessDetached(TProcessThread *Worker)
{
    if (FProcessThread == Worker)
        FProcessThread = nullptr;
    if (Worker)
        Worker->Detach();
}
