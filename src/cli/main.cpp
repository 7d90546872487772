#include "CliQtMessages.h"
#include "CliSupport.h"
#include "CliVerb.h"

#include "core/EKorvaneError.h"
#include "platform/IcmpSockets.h"
#include "platform/PrivateStderr.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

namespace {

void PrintUsage(QTextStream &stream)
{
    stream << "usage: korvanectl VERB ARGS...\n";
    for (const cli::Verb &candidate : cli::Verbs())
        stream << "  " << candidate.usage << "\n";
    stream << "  help               show this text\n";
    stream.flush();
}

bool IsHelp(const QString &verb)
{
    return verb == QLatin1String("help") || verb == QLatin1String("--help") || verb == QLatin1String("-h");
}

// A dump that did not reach its reader (a full disk, a closed pipe) is a failure,
// not a success with a cut JSON.
bool StdoutWritten(QTextStream &out, QTextStream &err)
{
    out.flush();
    if (out.status() == QTextStream::Ok && std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    cli::Complain(err, QStringLiteral("standard output"), QStringLiteral("could not be written"));
    return false;
}

} // namespace

// korvanectl: the program's own code without its window, for scripts and checks.
int main(int argc, char **argv)
{
    // As in the window: ICMP sockets first, then no capability while Qt runs.
    platform::IcmpSockets::PrepareAndDropPrivileges();
    // Rendering needs a GUI application object but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every line on stderr is korvanectl's own: what Qt and the libraries under it
    // would say there is held back (see CliQtMessages.h).
    FILE *const errFile = PrivateStderr::Take();
    cli::HoldQtMessages(errFile);
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(errFile);
    QStringList args = app.arguments().mid(1);
    const QString verb = args.isEmpty() ? QString() : args.takeFirst();
    if (IsHelp(verb)) {
        PrintUsage(out);
        return 0;
    }
    for (const cli::Verb &candidate : cli::Verbs()) {
        if (candidate.name != verb)
            continue;
        try {
            const int code = candidate.run(args, out, err);
            if (code == cli::kExitFailed && !cli::Complained()) {
                // A failure Qt alone knows the reason for (an image too large to make).
                const QString why = cli::LastQtWarning();
                cli::Complain(err, verb, why.isEmpty() ? QStringLiteral("failed") : why);
            }
            return StdoutWritten(out, err) ? code : cli::kExitFailed;
        } catch (const EKorvaneError &e) {
            cli::Complain(err, verb, e.Message());
            return cli::kExitFailed;
        } catch (const std::exception &e) {
            cli::Complain(err, verb, QString::fromLocal8Bit(e.what()));
            return cli::kExitFailed;
        }
    }
    if (!verb.isEmpty())
        err << "korvanectl: unknown verb \"" << verb << "\"\n";
    PrintUsage(err);
    return cli::kExitUsage;
}
