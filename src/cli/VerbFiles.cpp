/*
 * Implements the dump and resave verbs. Each looks up a file kind from the input file's name
 * through cli::FindFileKind and calls that kind's dump or resave function. An unknown kind is
 * reported along with the known extensions. A kind lacking the needed function is reported too,
 * and both cases return the usage exit code.
 */
#include "CliSupport.h"
#include "CliVerb.h"

#include <QStringList>
#include <QTextStream>

// dump and resave: the file kind is chosen by the file's extension.
namespace {

// The kind for the file, or null after telling err which kinds there are.
const cli::FileKind *KindOf(const QString &file, QTextStream &err)
{
    const cli::FileKind *kind = cli::FindFileKind(file);
    if (!kind) {
        QStringList known;
        // Gathers every known extension for the message, e.g. "unknown file kind (known: a, b)".
        for (const cli::FileKind &k : cli::FileKinds())
            known << k.extension;
        cli::Complain(err, file, QStringLiteral("unknown file kind (known: %1)").arg(known.join(QStringLiteral(", "))));
    }
    return kind;
}

int Dump(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.size() != 1) {
        err << "usage: korvanectl dump FILE" << Qt::endl;
        return cli::kExitUsage;
    }
    const cli::FileKind *kind = KindOf(args[0], err);
    if (kind && !kind->dump)
        cli::Complain(err, args[0], QStringLiteral("this kind of file cannot be dumped"));
    // The complaint for an unknown kind or a missing dump function is already written, so only the
    // exit code remains.
    return kind && kind->dump ? kind->dump(args[0], out, err) : cli::kExitUsage;
}

int Resave(const QStringList &args, QTextStream &, QTextStream &err)
{
    if (args.size() != 2) {
        err << "usage: korvanectl resave IN OUT" << Qt::endl;
        return cli::kExitUsage;
    }
    // The kind comes from IN alone; the name of OUT is not checked against any kind.
    const cli::FileKind *kind = KindOf(args[0], err);
    if (kind && !kind->resave)
        cli::Complain(err, args[0], QStringLiteral("this kind of file cannot be resaved"));
    return kind && kind->resave ? kind->resave(args[0], args[1], err) : cli::kExitUsage;
}

const cli::Registrar dumpVerb(cli::Verb{QStringLiteral("dump"),
                                        QStringLiteral("dump FILE          print a JSON description of FILE"), Dump});
const cli::Registrar resaveVerb(cli::Verb{QStringLiteral("resave"),
                                          QStringLiteral("resave IN OUT      read IN and write it again as OUT"), Resave});

} // namespace
