/*
 * Plans how a user command starts. Plan expands environment names, asks OpensThroughDesktop
 * whether the command is an address or document, and otherwise splits command and parameters into
 * words for PlanTerminal (run from CMD, or an explicit interpreter call) or PlanProcess. Words
 * stay templates as long as possible: PlanProcess expands them into an argument vector, while
 * PlanTerminal builds a /bin/sh script in which host values travel as positional parameters
 * through CommandWords::ShellWord. Each planner fills Result with both the launch plan and the
 * console-tab variant, and Describe renders a plan as text for the user.
 */
#include "commands/TLaunchPlanner.h"

#include "core/TextUtils.h"
#include "project/TFileExec.h"

#include <QFileInfo>

namespace {

using CommandWords::TLookup;

// Lookup used when there is no host: a key turns back into its own placeholder, e.g. "File" gives
// "$(File)".
QString Verbatim(const QString &Key) { return QStringLiteral("$(") + Key + u')'; }

bool IsInterpreter(const QString &Word)
{
    // Lower-cased so "%COMSPEC%" and "CMD" match too; besides the two fixed names, any word whose
    // WindowsName is "cmd" counts.
    const QString w = Word.toLower();
    return w == QStringLiteral("%comspec%") || w == QStringLiteral("/bin/sh") ||
           TWinEquivalents::WindowsName(w) == QStringLiteral("cmd");
}

// "%comspec% /c …", "cmd /k …": a script for the interpreter.
bool RunsInterpreter(const QStringList &Words)
{
    // Needs both the interpreter and a /c or /k switch: "cmd" alone or "cmd /q dir" is not taken
    // as a script call.
    return Words.size() >= 2 && IsInterpreter(Words[0]) &&
           (Words[1].compare(QStringLiteral("/c"), Qt::CaseInsensitive) == 0 ||
            Words[1].compare(QStringLiteral("/k"), Qt::CaseInsensitive) == 0);
}

// Quoted only where a reader would otherwise misjudge the word's bounds.
QString Shown(const QString &Word)
{
    // "ab" is shown bare, while "a b", a word with a quote or line break, and an empty word are
    // quoted so their bounds stay visible.
    if (!Word.isEmpty() && !Word.contains(u' ') && !Word.contains(u'"') && !Word.contains(u'\n'))
        return Word;
    return CommandWords::ShellQuote(Word);
}

} // namespace

TLaunchPlanner::TLaunchPlanner(TWinEquivalents Equivalents, QStringList Terminal)
    : FEquivalents(std::move(Equivalents)), FTerminal(std::move(Terminal))
{
    // An empty terminal setting means CommandLauncher's default terminal.
    if (FTerminal.isEmpty())
        FTerminal = CommandLauncher::DefaultTerminal();
}

QString TLaunchPlanner::MissingProgramMessage(const QString &Program)
{
    return QStringLiteral("Программа \"%1\" не найдена. Для команд Windows укажите замену в таблице "
                          "соответствий команд.")
        .arg(Program);
}

QString TLaunchPlanner::WayName(CommandLauncher::Way Way)
{
    switch (Way) {
    case CommandLauncher::Way::Open:
        return QStringLiteral("open");
    case CommandLauncher::Way::Terminal:
        return QStringLiteral("terminal");
    case CommandLauncher::Way::Process:
        break;
    }
    return QStringLiteral("process");
}

QStringList TLaunchPlanner::CommandWordsOf(const QString &Command) const
{
    // A path with blanks in it is one program, as the user meant it.
    QString whole = Command.trimmed();
    // Surrounding quotes are stripped only for the existence test below, e.g. "\"/opt/My
    // App/run\"" is tested as /opt/My App/run; when the test fails the original text goes to the
    // splitter.
    if (whole.size() > 1 && whole.startsWith(u'"') && whole.endsWith(u'"'))
        whole = whole.mid(1, whole.size() - 2);
    // Only a command with a blank that names an existing path stays one word; splitting would
    // otherwise cut the path at the blank.
    if (whole.contains(u' ') && QFileInfo::exists(whole))
        return {whole};
    return CommandWords::Split(Command);
}

bool TLaunchPlanner::OpensThroughDesktop(const QString &Command, bool InCMD) const
{
    // Anything holding "//" (an address with a scheme) opens through the desktop, even when run
    // from CMD.
    if (Command.contains(QStringLiteral("//")))
        return true;
    // Run from CMD, every other command goes on to the script path.
    if (InCMD)
        return false;
    // A Windows program is a program, whatever its path: it goes to the equivalents.
    static const QStringList programs = {QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"),
                                         QStringLiteral("cmd")};
    // The part after the last backslash, e.g. "C:\Tools\make.EXE" gives "make.EXE", whose
    // lower-cased suffix exe makes it a program to map, not a document.
    const QString name = Command.section(u'\\', -1);
    if (name.contains(u'.') && programs.contains(name.section(u'.', -1).toLower()))
        return false;
    if (Command.contains(u'\\') && (!QFileInfo(Command).suffix().isEmpty() || Command.contains(u'/')))
        return true;
    // Here a document or folder is a path that is not a program.
    const QFileInfo info(Command);
    // Only an existing folder, or an existing file without execute permission, opens; a missing
    // path or an executable file is run as a program.
    return info.exists() && (info.isDir() || !info.isExecutable());
}

TLaunchPlanner::Result TLaunchPlanner::Plan(const TFileExec &Exec, const TLookup &Lookup) const
{
    // An empty Lookup is replaced so placeholders come through as written.
    const TLookup lookup = Lookup ? Lookup : TLookup(Verbatim);
    // Environment names are the user's own text: expanded before any host value is in.
    const QString command = ExpandEnvStr(Exec.Command());
    Result r;
    if (command.isEmpty()) {
        r.error = QStringLiteral("Команда не задана");
        return r;
    }
    // The desktop test sees the command with host values in, since a value may itself be an
    // address or document; the parameters play no part in it.
    if (OpensThroughDesktop(CommandWords::Expand(command, lookup), Exec.RunFromCMD()))
        return PlanOpen(Exec, lookup);
    // Command and parameters are split apart and joined, e.g. command "ls" with parameters "-l
    // $(Dir)" gives ls, -l, $(Dir), placeholders still unexpanded.
    QStringList words = CommandWordsOf(command) + CommandWords::Split(Exec.Param());
    if (Exec.RunFromCMD() || RunsInterpreter(words))
        return PlanTerminal(words, lookup);
    return PlanProcess(words, lookup);
}

TLaunchPlanner::Result TLaunchPlanner::PlanOpen(const TFileExec &Exec, const TLookup &Lookup) const
{
    Result r;
    // Here host values go straight into the text: the target is one string for the desktop, not a
    // script, so no parameters are needed.
    QString target = CommandWords::Expand(ExpandEnvStr(Exec.Command()), Lookup);
    // An address takes its parameters straight after it.
    if (target.contains(QStringLiteral("//")))
        target += CommandWords::Expand(Exec.Param(), Lookup);
    r.ok = true;
    r.plan.way = CommandLauncher::Way::Open;
    r.plan.program = target;
    // The console tab runs xdg-open on the same target.
    r.consoleProgram = QStringLiteral("xdg-open");
    r.consoleArguments = {target};
    return r;
}

TLaunchPlanner::Result TLaunchPlanner::PlanProcess(const QStringList &Words, const TLookup &Lookup) const
{
    Result r;
    QStringList values;
    for (const QString &w : Words)
        values << CommandWords::Expand(w, Lookup);
    // The table may replace a Windows program and its arguments; value(0) gives an empty program
    // for an empty word list instead of indexing past it.
    const TWinEquivalents::Mapped mapped = FEquivalents.Map(values.value(0), values.mid(1));
    // A program the table marks for a terminal is planned as a script from the unexpanded words,
    // so host values stay positional parameters there.
    if (mapped.terminal) {
        Result t = PlanTerminal(Words, Lookup);
        // A console tab runs the program itself: it is the terminal.
        t.consoleProgram = mapped.program;
        t.consoleArguments = mapped.arguments;
        return t;
    }
    // An empty result means the program is not on this system; it is then reported by its mapped
    // name instead of started.
    const QString program = CommandLauncher::FindProgram(mapped.program);
    if (program.isEmpty()) {
        r.error = MissingProgramMessage(mapped.program);
        return r;
    }
    r.ok = true;
    // The argument vector carries the expanded values as they are; no shell reads them, so no
    // quoting is added.
    r.plan.way = CommandLauncher::Way::Process;
    r.plan.program = program;
    r.plan.arguments = mapped.arguments;
    r.consoleProgram = program;
    r.consoleArguments = mapped.arguments;
    return r;
}

TLaunchPlanner::Result TLaunchPlanner::PlanTerminal(QStringList Words, const TLookup &Lookup) const
{
    Result r;
    // "%comspec% /c …" and "cmd /c …" name the interpreter the script runs in anyway.
    if (RunsInterpreter(Words))
        Words = Words.mid(2);
    QStringList parameters;
    QStringList script;
    qsizetype i = 0;
    // Words are read segment by segment, a segment being the run between shell operators; each
    // operator is written as ShellOperator gives it and ends the segment.
    while (i < Words.size()) {
        if (CommandWords::IsShellOperator(Words[i])) {
            script << CommandWords::ShellOperator(Words[i++]);
            continue;
        }
        QStringList segment;
        QStringList redirections;
        while (i < Words.size() && !CommandWords::IsShellOperator(Words[i])) {
            const QString &word = Words[i++];
            if (!CommandWords::IsRedirection(word)) {
                segment << word;
                continue;
            }
            // The file of a redirection is a word like any other, never a program.
            redirections << word;
            // A redirection and its file, e.g. ">" "$(Out)": the file becomes a shell word, so a
            // host value there becomes a parameter, and it is never mapped or looked up as a
            // program.
            if (CommandWords::RedirectionTakesFile(word) && i < Words.size())
                redirections << CommandWords::ShellWord(Words[i++], Lookup, parameters);
        }
        // A segment of only redirections adds them without any program check.
        if (segment.isEmpty()) {
            script << redirections;
            continue;
        }
        QStringList values;
        for (const QString &w : segment)
            values << CommandWords::Expand(w, Lookup);
        // Values are expanded only for mapping and the existence check; the script itself is built
        // from the template words.
        const TWinEquivalents::Mapped mapped = FEquivalents.Map(values[0], values.mid(1));
        // Every segment's program must exist; the first missing one stops the plan and is named in
        // the error.
        if (CommandLauncher::FindProgram(mapped.program).isEmpty()) {
            r.error = MissingProgramMessage(mapped.program);
            return r;
        }
        // A program replaced through the table is written quoted as given; otherwise the original
        // word goes in through ShellWord, so a placeholder in it becomes a parameter too.
        script << (mapped.found ? CommandWords::ShellQuote(mapped.program)
                                : CommandWords::ShellWord(segment[0], Lookup, parameters));
        for (int a = 0; a < mapped.arguments.size(); ++a) {
            // An origin of 0 or more points at the segment word origin+1 (word 0 is the program),
            // kLiteral marks table text quoted into the script, and anything else is a value added
            // as a new positional parameter.
            const int origin = mapped.origins[a];
            if (origin >= 0) {
                script << CommandWords::ShellWord(segment[origin + 1], Lookup, parameters);
            } else if (origin == TWinEquivalents::kLiteral) {
                script << CommandWords::ShellQuote(mapped.arguments[a]);
            } else {
                parameters << mapped.arguments[a];
                // Numbered after the append, so with two parameters already in place the new one
                // is written "${3}".
                script << QStringLiteral("\"${%1}\"").arg(parameters.size());
            }
        }
        script << redirections;
    }
    // A command made of operators alone builds no script and gets the same message as an empty
    // one.
    if (script.isEmpty()) {
        r.error = QStringLiteral("Команда не задана");
        return r;
    }
    // The terminal is checked only after every segment has passed, so a missing program is
    // reported first.
    if (CommandLauncher::FindProgram(FTerminal.value(0)).isEmpty()) {
        r.error = MissingProgramMessage(FTerminal.value(0));
        return r;
    }
    r.ok = true;
    r.plan.way = CommandLauncher::Way::Terminal;
    r.plan.program = FTerminal.first();
    r.plan.script = script.join(u' ');
    r.plan.parameters = parameters;
    r.plan.arguments = CommandLauncher::TerminalArguments(FTerminal, r.plan.script, parameters);
    // The console tab runs the same script and parameters in /bin/sh directly, without a terminal
    // window.
    r.consoleProgram = QStringLiteral("/bin/sh");
    r.consoleArguments = CommandLauncher::ShellArguments(r.plan.script, parameters);
    return r;
}

QString TLaunchPlanner::Describe(const Result &Planned)
{
    const CommandLauncher::Plan &p = Planned.plan;
    // Open shows the target as is, Process one word per argument quoted only where needed, and
    // Terminal the script followed by each parameter as $n = value, numbered from 1.
    if (p.way == CommandLauncher::Way::Open)
        return QStringLiteral("Открыть: ") + p.program;
    if (p.way == CommandLauncher::Way::Process) {
        QStringList words{Shown(p.program)};
        for (const QString &a : p.arguments)
            words << Shown(a);
        return QStringLiteral("Программа: ") + words.join(u' ');
    }
    QString text = QStringLiteral("Сценарий /bin/sh в окне терминала:\n") + p.script;
    for (int i = 0; i < p.parameters.size(); ++i)
        text += QStringLiteral("\n$%1 = %2").arg(i + 1).arg(Shown(p.parameters[i]));
    return text;
}
