/*
 * Keeps both registries as function-local statics, so registrars running during static
 * initialization in other files find them already built. File kinds are matched by suffix,
 * ignoring case.
 */
#include "CliVerb.h"

#include <QFileInfo>

namespace cli {

std::vector<Verb> &Verbs()
{
    static std::vector<Verb> verbs;
    return verbs;
}

std::vector<FileKind> &FileKinds()
{
    static std::vector<FileKind> kinds;
    return kinds;
}

const FileKind *FindFileKind(const QString &fileName)
{
    // A name with no suffix gives ".", which matches no real extension.
    const QString suffix = QLatin1Char('.') + QFileInfo(fileName).suffix();
    for (const FileKind &kind : FileKinds())
        if (kind.extension.compare(suffix, Qt::CaseInsensitive) == 0)
            return &kind;
    return nullptr;
}

} // namespace cli
