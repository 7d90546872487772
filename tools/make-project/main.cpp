// Build-time tool: makes a project file from readable descriptions.
//   korvane-make-project OUT.net PICTURES_DIR DESCRIPTION.txt... [--set NAME=VALUE]...
// Later descriptions add to earlier ones (the sample project adds its maps to the
// default project's pictures and templates).
#include "DescriptionFile.h"
#include "ProjectBuilder.h"

#include "project/TProject.h"
#include "project/TProjectFile.h"

#include <QApplication>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: korvane-make-project OUT.net PICTURES_DIR DESCRIPTION.txt... [--set NAME=VALUE]...\n");
        return 2;
    }
    try {
        QList<TDescriptionSection> sections;
        QHash<QString, QString> substitutions;
        for (int i = 2; i < args.size(); ++i) {
            if (args[i] == QLatin1String("--set") && i + 1 < args.size()) {
                const QString pair = args[++i];
                substitutions.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
                continue;
            }
            sections += DescriptionFile::Read(args[i]);
        }
        TProject project;
        ProjectBuilder(sections, args[1], substitutions).Build(project);
        TProjectFile::WriteReplacing(args[0], TProjectFile::Build(project));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "korvane-make-project: %s\n", e.what());
        return 1;
    }
    return 0;
}
