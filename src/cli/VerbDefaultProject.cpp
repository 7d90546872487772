#include "CliSupport.h"
#include "CliVerb.h"

#include "DefaultProject.h"

#include <QTextStream>

// default-project -o FILE.net: writes out the project a first start opens, exactly as
// the program carries it, so it can be looked at with dump or opened as a file.
namespace {

const char *const kUsage = "usage: korvanectl default-project -o FILE.net\n";

int WriteDefaultProject(const QStringList &args, QTextStream &, QTextStream &err)
{
    if (args.size() != 2 || args[0] != QLatin1String("-o")) {
        err << kUsage;
        return 2;
    }
    const QByteArray bytes = DefaultProject::Bytes();
    if (bytes.isEmpty()) {
        cli::Complain(err, QStringLiteral("default-project"), QStringLiteral("the program carries no default project"));
        return 1;
    }
    return cli::WriteOutput(args[1], bytes, err) ? 0 : 1;
}

const cli::Registrar defaultProjectVerb(cli::Verb{
    QStringLiteral("default-project"),
    QStringLiteral("default-project -o FILE.net   write out the project a first start opens"), WriteDefaultProject});

} // namespace
