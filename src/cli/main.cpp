#include "CliVerb.h"

#include "core/EKorvaneError.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

// korvanectl: the program's own code without its window, for scripts and checks.
int main(int argc, char **argv)
{
    // Rendering needs a GUI application object but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    const QString verb = args.isEmpty() ? QString() : args.takeFirst();
    for (const cli::Verb &candidate : cli::Verbs()) {
        if (candidate.name != verb)
            continue;
        try {
            return candidate.run(args, out, err);
        } catch (const EKorvaneError &e) {
            err << "korvanectl: " << e.Message() << "\n";
            return 1;
        } catch (const std::exception &e) {
            err << "korvanectl: " << e.what() << "\n";
            return 1;
        }
    }
    err << "usage: korvanectl VERB ARGS...\n";
    for (const cli::Verb &candidate : cli::Verbs())
        err << "  " << candidate.usage << "\n";
    return 2;
}
