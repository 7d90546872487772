#include "CliVerb.h"

#include "core/EKorvaneError.h"

#include <QTextStream>

// dump and resave: the file kind is chosen by the file's extension.
namespace {

int Dump(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1) {
        err << "usage: korvanectl dump FILE\n";
        return 2;
    }
    const cli::FileKind *kind = cli::FindFileKind(args[0]);
    if (!kind || !kind->dump) {
        err << "korvanectl: unknown file kind: " << args[0] << "\n";
        return 2;
    }
    return kind->dump(args[0], out, err);
}

int Resave(const QStringList &args, QTextStream &, QTextStream &err)
{
    if (args.size() != 2) {
        err << "usage: korvanectl resave IN OUT\n";
        return 2;
    }
    const cli::FileKind *kind = cli::FindFileKind(args[0]);
    if (!kind || !kind->resave) {
        err << "korvanectl: unknown file kind: " << args[0] << "\n";
        return 2;
    }
    return kind->resave(args[0], args[1], err);
}

const cli::Registrar dumpVerb(cli::Verb{QStringLiteral("dump"),
                                        QStringLiteral("dump FILE          print a JSON description of FILE"), Dump});
const cli::Registrar resaveVerb(cli::Verb{QStringLiteral("resave"),
                                          QStringLiteral("resave IN OUT      read IN and write it again as OUT"), Resave});

} // namespace
