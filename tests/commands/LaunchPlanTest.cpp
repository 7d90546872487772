/*
 * Tests TLaunchPlanner, which turns a stored TFileExec (command, parameter text, interpreter flag)
 * and a placeholder lookup into a CommandLauncher plan. A plan either opens a file, folder or
 * address, starts a process with an argument list, or runs a shell script in a terminal whose
 * placeholder values travel as positional parameters. The tests also cover TWinEquivalents, which
 * maps Windows-style commands and switches to this system's programs, and CommandWords, which
 * splits parameter text into words and expands $(name) placeholders. Several tests run the planned
 * command through a small argument-dumping script to see exactly which arguments a program
 * receives.
 */
#include "commands/CommandWords.h"
#include "commands/TLaunchPlanner.h"
#include "commands/TWinEquivalents.h"
#include "platform/CommandLauncher.h"
#include "project/TFileExec.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program that writes each argument it gets, NUL-terminated, to the file $ARGS_OUT.
QString MakeArgDump(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("argdump"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$ARGS_OUT\"\n");
    f.close();
    // Giving the owner execute permission lets QProcess start the script directly by its path.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QStringList RunAndCollect(const QString &program, const QStringList &arguments, const QString &out)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ARGS_OUT"), out);
    p.setProcessEnvironment(env);
    // The child runs in the output file's directory, so a relative file created by a stray shell
    // command would land in the temporary directory.
    p.setWorkingDirectory(QFileInfo(out).absolutePath());
    p.start(program, arguments);
    p.waitForFinished(10000);
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no output>")};
    QStringList args;
    for (const QByteArray &a : f.readAll().split('\0'))
        args << QString::fromUtf8(a);
    // Each argument ends in NUL, so the split leaves an empty last element: "a\0b\0" splits to
    // ["a", "b", ""] and becomes ["a", "b"]. No arguments give an empty file and an empty list.
    args.removeLast();
    return args;
}

// Uses the default equivalents table; the planner takes its console program from the list given
// here, /bin/sh.
TLaunchPlanner Planner() { return TLaunchPlanner(TWinEquivalents(), {QStringLiteral("/bin/sh")}); }

} // namespace

// Values from a DNS name, a user name, a directory field and an inventory field must
// reach the program as one literal argument each, through a direct start and through
// the shell alike, and create nothing.
TEST(LaunchPlan, HostileValuesArriveAsOneLiteralArgument)
{
    QTemporaryDir dir;
    const QString argdump = MakeArgDump(dir);
    const QString marker = dir.filePath(QStringLiteral("pwned"));
    const QStringList hostile = {
        QStringLiteral("; touch %1").arg(marker),      QStringLiteral("| touch %1").arg(marker),
        QStringLiteral("& touch %1 &").arg(marker),    QStringLiteral("$(touch %1)").arg(marker),
        QStringLiteral("`touch %1`").arg(marker),      QStringLiteral("' ; touch %1 '").arg(marker),
        QStringLiteral("\" ; touch %1 \"").arg(marker), QStringLiteral("a\ntouch %1").arg(marker),
        QStringLiteral("-rf"),                         QStringLiteral("\\\" \\' ${HOME} $1 *"),
    };
    for (const QString &value : hostile) {
        // Every placeholder used in the parameters resolves to the same hostile value; any other
        // name gives "?".
        const CommandWords::TLookup lookup = [&](const QString &key) {
            return key == QStringLiteral("Host") || key == QStringLiteral("adFirstUser") ||
                           key == QStringLiteral("ad_mail") || key == QStringLiteral("inv_nMAC")
                       ? value
                       : QStringLiteral("?");
        };
        // The quoted "two words $(ad_mail)" stays one word, and pre/post text joins the value into
        // one word, so splitting happens before the values are filled in.
        const QStringList expected = {QStringLiteral("-x"), value, QStringLiteral("pre") + value + QStringLiteral("post"),
                                      QStringLiteral("two words ") + value, value};
        for (bool inCMD : {false, true}) {
            TFileExec exec;
            exec.SetCommand(argdump);
            exec.SetParam(QStringLiteral("-x $(Host) pre$(adFirstUser)post \"two words $(ad_mail)\" $(inv_nMAC)"));
            exec.SetRunFromCMD(inCMD);
            const TLaunchPlanner::Result r = Planner().Plan(exec, lookup);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            const QString out = dir.filePath(QStringLiteral("args"));
            QFile::remove(out);
            if (inCMD) {
                EXPECT_EQ(r.plan.way, CommandLauncher::Way::Terminal);
                // In the interpreter the script holds only fixed text; the value reaches the
                // program as a positional parameter inside the console arguments.
                EXPECT_FALSE(r.plan.script.contains(value)) << "a value is never part of the script";
                EXPECT_EQ(RunAndCollect(r.consoleProgram, r.consoleArguments, out), expected) << value.toStdString();
            } else {
                EXPECT_EQ(r.plan.way, CommandLauncher::Way::Process);
                EXPECT_EQ(r.plan.arguments, expected);
                EXPECT_EQ(RunAndCollect(r.plan.program, r.plan.arguments, out), expected) << value.toStdString();
            }
            EXPECT_FALSE(QFile::exists(marker)) << value.toStdString();
        }
    }
}

TEST(LaunchPlan, TheShellKeepsTheUsersOwnOperators)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    TFileExec exec;
    exec.SetCommand(QStringLiteral("echo"));
    // The user's own '&' and '>' in the parameter text stay shell operators, while the value "x >
    // y" from the lookup stays data.
    exec.SetParam(QStringLiteral("$(Host) & echo second > %1").arg(out));
    exec.SetRunFromCMD(true);
    const TLaunchPlanner::Result r = Planner().Plan(exec, [](const QString &) { return QStringLiteral("x > y"); });
    ASSERT_TRUE(r.ok);
    // The '&' is written as ';' in the script, so the two echo commands run one after the other
    // and both finish before the check. Every word is single-quoted and the value appears only as
    // "${1}".
    EXPECT_EQ(r.plan.script, QStringLiteral("'echo' \"${1}\" ; 'echo' 'second' > '%1'").arg(out));
    EXPECT_EQ(r.plan.parameters, QStringList{QStringLiteral("x > y")});
    QProcess p;
    p.start(r.consoleProgram, r.consoleArguments);
    p.waitForFinished(5000);
    EXPECT_EQ(p.readAllStandardOutput(), "x > y\n");
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "second\n");
    // The parameters sit at the end of the launch arguments, and the script appears wrapped by
    // WithPause.
    EXPECT_EQ(r.plan.arguments.mid(r.plan.arguments.size() - r.plan.parameters.size()), r.plan.parameters);
    EXPECT_TRUE(r.plan.arguments.contains(CommandLauncher::WithPause(r.plan.script)));
}

TEST(LaunchPlan, WaysOfStarting)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("plan.pdf"));
    // Creates an empty file, so the document case points at a path that exists.
    QFile(doc).open(QIODevice::WriteOnly);
    struct Case
    {
        const char *what;
        QString command;
        QString param;
        bool inCMD;
        CommandLauncher::Way way;
        QString program; // empty: not checked
        QStringList arguments;
    };
    const CommandLauncher::Way open = CommandLauncher::Way::Open, process = CommandLauncher::Way::Process,
                               terminal = CommandLauncher::Way::Terminal;
    const Case cases[] = {
        {"address takes its parameters", QStringLiteral("http://$(IP)/a?"), QStringLiteral("$(IP)"), false, open,
         QStringLiteral("http://10.0.0.5/a?10.0.0.5"), {}},
        {"address even in the interpreter", QStringLiteral("https://x//"), QString(), true, open,
         QStringLiteral("https://x//"), {}},
        {"a document", doc, QStringLiteral("ignored"), false, open, doc, {}},
        {"a folder", dir.path(), QString(), false, open, dir.path(), {}},
        {"a Windows document", QStringLiteral("C:\\Docs\\plan.pdf"), QString(), false, open,
         QStringLiteral("C:\\Docs\\plan.pdf"), {}},
        {"a program on PATH", QStringLiteral("sh"), QStringLiteral("-c \"exit 0\""), false, process,
         QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")}},
        {"%comspec% /c is the shell", QStringLiteral("%comspec%"), QStringLiteral("/c echo $(IP)"), false,
         terminal, QString(), {}},
        {"cmd /c in the interpreter", QStringLiteral("cmd.exe"), QStringLiteral("/c echo $(IP)"), true, terminal,
         QStringLiteral("/bin/sh"), {}},
    };
    const auto lookup = [](const QString &key) {
        // The name is matched without regard to case; any other name gives an empty string.
        return key.compare(QStringLiteral("IP"), Qt::CaseInsensitive) == 0 ? QStringLiteral("10.0.0.5") : QString();
    };
    for (const Case &c : cases) {
        TFileExec exec;
        exec.SetCommand(c.command);
        exec.SetParam(c.param);
        exec.SetRunFromCMD(c.inCMD);
        const TLaunchPlanner::Result r = Planner().Plan(exec, lookup);
        ASSERT_TRUE(r.ok) << c.what << " " << r.error.toStdString();
        EXPECT_EQ(r.plan.way, c.way) << c.what;
        if (c.way != terminal) {
            // Canonical paths are compared where the file exists, so /bin/sh still matches a
            // resolved path through a symlinked /bin; a path that doesn't exist, such as the
            // Windows one, is compared as written.
            EXPECT_EQ(QFileInfo(r.plan.program).canonicalFilePath().isEmpty() ? r.plan.program
                                                                              : QFileInfo(r.plan.program).canonicalFilePath(),
                      QFileInfo(c.program).canonicalFilePath().isEmpty() ? c.program
                                                                         : QFileInfo(c.program).canonicalFilePath())
                << c.what;
            EXPECT_EQ(r.plan.arguments, c.arguments) << c.what;
        } else {
            // Both the %comspec% /c and the cmd.exe /c forms must come out as a terminal script
            // that echoes its first parameter, with the IP as that parameter.
            EXPECT_EQ(r.plan.script, QStringLiteral("'echo' \"${1}\"")) << c.what;
            EXPECT_EQ(r.plan.parameters, QStringList{QStringLiteral("10.0.0.5")}) << c.what;
        }
    }
}

TEST(LaunchPlan, WithoutAHostPlaceholdersStayAsWritten)
{
    TFileExec exec;
    exec.SetCommand(QStringLiteral("echo"));
    exec.SetParam(QStringLiteral("$(IP) $HOME"));
    // With an empty lookup, $(IP) is left as written, and $HOME stays literal because no shell
    // expands it.
    const TLaunchPlanner::Result r = Planner().Plan(exec, {});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.plan.arguments, (QStringList{QStringLiteral("$(IP)"), QStringLiteral("$HOME")}));
}

TEST(WinEquivalents, WindowsMadeCommandsMapAtLaunch)
{
    struct Case
    {
        const char *what;
        QString program;
        QStringList arguments;
        bool found;
        bool terminal;
        QString mappedProgram;
        QStringList mappedArguments;
    };
    const QString host = QStringLiteral("srv01");
    const Case cases[] = {
        {"remote desktop", QStringLiteral("mstsc"), {QStringLiteral("/v:") + host}, true, false,
         QStringLiteral("xfreerdp"), {QStringLiteral("/v:") + host}},
        {"file manager on a share", QStringLiteral("explorer.exe"), {QStringLiteral("\\\\srv01\\c$")}, true, false,
         QStringLiteral("xdg-open"), {QStringLiteral("smb://srv01/c$")}},
        {"file manager on a host", QStringLiteral("EXPLORER"), {QStringLiteral("\\\\srv01")}, true, false,
         QStringLiteral("xdg-open"), {QStringLiteral("smb://srv01/")}},
        {"endless ping", QStringLiteral("C:\\Windows\\System32\\PING.EXE"), {host, QStringLiteral("-t")}, true, true,
         QStringLiteral("ping"), {host}},
        {"ping with a switch first", QStringLiteral("ping"), {QStringLiteral("-t"), host}, true, true,
         QStringLiteral("ping"), {host}},
        {"trace route", QStringLiteral("tracert"), {QStringLiteral("-d"), host}, true, true, QStringLiteral("traceroute"),
         {host}},
        {"putty", QStringLiteral("putty.exe"), {QStringLiteral("-l"), QStringLiteral("admin"), host}, true, true,
         QStringLiteral("ssh"), {host}},
        {"a Unix path is this system's program", QStringLiteral("/bin/ping"), {host}, false, false,
         QStringLiteral("/bin/ping"), {host}},
        {"no equivalent", QStringLiteral("C:\\Tools\\tool.exe"), {host}, false, false,
         QStringLiteral("C:\\Tools\\tool.exe"), {host}},
        // This system's own commands run as written.
        {"ping with a count", QStringLiteral("ping"), {QStringLiteral("-c"), QStringLiteral("3"), host}, false, false,
         QStringLiteral("ping"), {QStringLiteral("-c"), QStringLiteral("3"), host}},
        {"ping with a TTL", QStringLiteral("ping"), {QStringLiteral("-t"), QStringLiteral("64"), host}, false, false,
         QStringLiteral("ping"), {QStringLiteral("-t"), QStringLiteral("64"), host}},
        {"ping as both systems write it gets its terminal", QStringLiteral("ping"), {host}, true, true,
         QStringLiteral("ping"), {host}},
        {"an installed putty with its own switches", QStringLiteral("putty"), {QStringLiteral("-ssh"), host}, false,
         false, QStringLiteral("putty"), {QStringLiteral("-ssh"), host}},
        {"a slash switch is Windows's", QStringLiteral("ping"), {QStringLiteral("/n"), QStringLiteral("5"), host}, true,
         true, QStringLiteral("ping"), {host}},
        {"a share is Windows's", QStringLiteral("ping"), {QStringLiteral("-n"), QStringLiteral("5"), QStringLiteral("\\\\srv01")},
         true, true, QStringLiteral("ping"), {QStringLiteral("\\\\srv01")}},
    };
    TWinEquivalents table;
    const QStringList installed = {QStringLiteral("ping"), QStringLiteral("putty"), QStringLiteral("telnet"),
                                   QStringLiteral("nslookup")};
    // Programs in this list count as installed. The cases show this decides whether a command's
    // own switches are read as this system's: "ping -c 3" and "ping -t 64" run unchanged, while
    // "ping -t host", a '/' switch or a \\host share mark the Windows form, and those switches are
    // dropped.
    table.SetInstalled([&](const QString &program) { return installed.contains(program); });
    for (const Case &c : cases) {
        const TWinEquivalents::Mapped m = table.Map(c.program, c.arguments);
        EXPECT_EQ(m.found, c.found) << c.what;
        EXPECT_EQ(m.terminal, c.terminal) << c.what;
        EXPECT_EQ(m.program, c.mappedProgram) << c.what;
        EXPECT_EQ(m.arguments, c.mappedArguments) << c.what;
        // Each mapped argument must carry exactly one origin entry.
        EXPECT_EQ(m.origins.size(), m.arguments.size()) << c.what;
    }
}

TEST(WinEquivalents, AWindowsCommandListRunsThroughTheTable)
{
    QTemporaryDir dir;
    const QString argdump = MakeArgDump(dir);
    TWinEquivalents table;
    // As the results show, %* receives all the original arguments after "--rdp", and the ping row
    // gives a terminal plan in which argdump receives only the host.
    table.SetRows({{QStringLiteral("mstsc"), argdump + QStringLiteral(" --rdp %*")},
                   {QStringLiteral("ping"), QStringLiteral("@terminal @windows=-t ") + argdump + QStringLiteral(" %h")}});
    const TLaunchPlanner planner(table, {QStringLiteral("/bin/sh")});
    const auto lookup = [](const QString &) { return QStringLiteral("host; rm -rf ~"); };

    TFileExec rdp;
    rdp.SetCommand(QStringLiteral("mstsc"));
    rdp.SetParam(QStringLiteral("/v:$(Host)"));
    const TLaunchPlanner::Result r1 = planner.Plan(rdp, lookup);
    ASSERT_TRUE(r1.ok) << r1.error.toStdString();
    EXPECT_EQ(r1.plan.way, CommandLauncher::Way::Process);
    EXPECT_EQ(r1.plan.arguments, (QStringList{QStringLiteral("--rdp"), QStringLiteral("/v:host; rm -rf ~")}));
    // Mapping happens only in the plan; the TFileExec keeps its command as stored.
    EXPECT_EQ(rdp.Command(), QStringLiteral("mstsc")) << "the stored command never changes";

    TFileExec ping;
    ping.SetCommand(QStringLiteral("ping"));
    ping.SetParam(QStringLiteral("$(IP) -t"));
    const TLaunchPlanner::Result r2 = planner.Plan(ping, lookup);
    ASSERT_TRUE(r2.ok) << r2.error.toStdString();
    EXPECT_EQ(r2.plan.way, CommandLauncher::Way::Terminal);
    EXPECT_EQ(r2.plan.parameters, QStringList{QStringLiteral("host; rm -rf ~")});
    const QString out = dir.filePath(QStringLiteral("args"));
    EXPECT_EQ(RunAndCollect(r2.consoleProgram, r2.consoleArguments, out), QStringList{QStringLiteral("host; rm -rf ~")});

    TFileExec tool;
    tool.SetCommand(QStringLiteral("C:\\Tools\\tool.exe"));
    const TLaunchPlanner::Result r3 = planner.Plan(tool, lookup);
    // A Windows program with no row in the table and not found on this system fails planning with
    // the planner's missing-program message for it.
    EXPECT_FALSE(r3.ok);
    EXPECT_EQ(r3.error, TLaunchPlanner::MissingProgramMessage(QStringLiteral("C:\\Tools\\tool.exe")));
}

TEST(CommandWords, SplitThenExpand)
{
    struct Case
    {
        QString text;
        QStringList words;
    };
    // Whitespace separates words. Quotes group text and are removed, joining with next-to-them
    // text ("c\"d e\"" gives "cd e"), an empty pair gives an empty word, and backslashes are kept
    // as written.
    const Case cases[] = {
        {QStringLiteral("  a  b\t c "), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("\"a b\" c\"d e\""), {QStringLiteral("a b"), QStringLiteral("cd e")}},
        {QStringLiteral("\"\" x"), {QString(), QStringLiteral("x")}},
        {QStringLiteral("\\\\$(Host)\\c$"), {QStringLiteral("\\\\$(Host)\\c$")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CommandWords::Split(c.text), c.words) << c.text.toStdString();
    const auto lookup = [](const QString &key) { return key == QStringLiteral("a") ? QStringLiteral("1 2") : QString(); };
    // Traced: "$x" is not a placeholder and stays, "$(a)" gives "1 2", "$()" looks up an empty
    // name and gives nothing, and the unclosed "$(a" at the end still gives "1 2".
    EXPECT_EQ(CommandWords::Expand(QStringLiteral("$x$(a)$()$(a"), lookup), QStringLiteral("$x1 21 2"));
}
