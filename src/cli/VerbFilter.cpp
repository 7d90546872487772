/*
 * Implements the filter verb. It reads a stored filter structure text from a file or standard
 * input and rebuilds a filter tree from it. It then prints either the filter text the tree
 * produces or the structure text it would store again. Input larger than 1 MiB or any problem
 * reported while rebuilding ends with the failure exit code.
 */
#include "CliSupport.h"
#include "CliVerb.h"

#include "navigator/filter/TFilterTree.h"

#include <QFile>
#include <QTextStream>

// korvanectl filter: rebuilds the filter editor's tree from a stored structure text and
// prints what the editor would send to the server, or the structure text it would store.
namespace {

// Far above any filter a person builds; a larger input is no structure text.
constexpr qint64 kMaxInput = 1 << 20;

bool ReadStructure(const QString &file, QString &text, QTextStream &err)
{
    // The name used in messages: the file name, or "filter" when reading standard input.
    const QString subject = file.isEmpty() ? QStringLiteral("filter") : file;
    QFile f;
    if (file.isEmpty()) {
        if (!f.open(stdin, QIODevice::ReadOnly))
            return cli::Complain(err, subject, f.errorString());
    } else {
        if (!cli::CheckInputFile(file, err))
            return false;
        f.setFileName(file);
        if (!f.open(QIODevice::ReadOnly))
            return cli::Complain(err, subject, f.errorString());
    }
    // One byte past the limit is read, so exactly 1 MiB passes while 1048577 bytes are caught
    // without reading the whole input.
    const QByteArray bytes = f.read(kMaxInput + 1);
    if (f.error() != QFileDevice::NoError)
        return cli::Complain(err, subject, f.errorString());
    if (bytes.size() > kMaxInput)
        return cli::Complain(err, subject, QStringLiteral("larger than 1 MiB, not a structure text"));
    text = QString::fromUtf8(bytes);
    return true;
}

int RunFilter(const QStringList &args, QTextStream &out, QTextStream &err)
{
    bool structure = false;
    QString file;
    // At most one positional FILE is accepted. A second one, or any option other than --structure,
    // is a usage error.
    for (const QString &a : args) {
        if (a == QLatin1String("--structure"))
            structure = true;
        else if (a.startsWith(QLatin1String("--")) || !file.isEmpty()) {
            cli::Complain(err, QStringLiteral("filter"), QStringLiteral("usage: korvanectl filter [FILE] [--structure]"));
            return cli::kExitUsage;
        } else
            file = a;
    }
    QString text;
    if (!ReadStructure(file, text, err))
        return cli::kExitFailed;
    TFilterTree tree;
    QStringList problems;
    tree.SetStructStr(text, &problems);
    // Only the first problem found is reported.
    if (!problems.isEmpty()) {
        cli::Complain(err, file.isEmpty() ? QStringLiteral("filter") : file, problems.first());
        return cli::kExitFailed;
    }
    // The structure text is written as is, while the filter text gets a trailing newline.
    if (structure)
        out << tree.StructStr();
    else
        out << tree.FilterStr() << '\n';
    return 0;
}

const cli::Registrar registrar(cli::Verb{
    QStringLiteral("filter"),
    QStringLiteral("filter [FILE] [--structure] - the filter text (or the rebuilt structure text) of a "
                   "filter editor's structure text read from FILE or standard input"),
    &RunFilter});

} // namespace
