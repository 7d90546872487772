/*
 * Supplies the bundled default project from the compiled-in "defaults" resource and finds the
 * sample project file on disk.
 */
#include "DefaultProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

// Q_INIT_RESOURCE has to be used outside any namespace, hence this plain static wrapper.
static void InitDefaultsResources()
{
    Q_INIT_RESOURCE(defaults);
}

QByteArray DefaultProject::Bytes()
{
    InitDefaultsResources();
    QFile file(QStringLiteral(":/include"));
    // An unreadable resource gives an empty array, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString DefaultProject::SamplePath()
{
    const QDir here(QCoreApplication::applicationDirPath());
    // The folder beside the executable is tried before the installed share folder; cleanPath folds
    // the ".." away.
    for (const QString &candidate : {here.filePath(QStringLiteral("sample.net")),
                                     here.filePath(QStringLiteral("../share/korvane/sample.net"))}) {
        if (QFile::exists(candidate))
            return QDir::cleanPath(candidate);
    }
    return QString();
}
