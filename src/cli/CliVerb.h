#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QTextStream;

// korvanectl's verbs and file kinds register themselves from their own source files,
// so adding a verb or a file kind touches no shared file.
namespace cli {

struct Verb
{
    QString name;
    QString usage; // one line, shown by "korvanectl help"
    std::function<int(const QStringList &args, QTextStream &out, QTextStream &err)> run;
};

// A file kind by extension (".kpics"): how `dump` prints it as JSON and how `resave`
// reads and writes it through the program's own code. Either may be empty.
struct FileKind
{
    QString extension;
    std::function<int(const QString &file, QTextStream &out, QTextStream &err)> dump;
    std::function<int(const QString &in, const QString &outFile, QTextStream &err)> resave;
};

std::vector<Verb> &Verbs();
std::vector<FileKind> &FileKinds();
const FileKind *FindFileKind(const QString &fileName);

struct Registrar
{
    explicit Registrar(Verb verb) { Verbs().push_back(std::move(verb)); }
    explicit Registrar(FileKind kind) { FileKinds().push_back(std::move(kind)); }
};

} // namespace cli
