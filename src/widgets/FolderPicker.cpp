/*
 * Wraps QFileDialog's folder picker and remembers the last chosen folder for the life of the
 * process in a function-local static, so a later call with no initial folder starts there.
 */
#include "FolderPicker.h"

#include <QFileDialog>

namespace {

QString &LastFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString BrowseForFolder(const QString &title, int flags, const QString &initialFolder, QWidget *owner)
{
    Q_UNUSED(flags);
    const QString start = initialFolder.isEmpty() ? LastFolder() : initialFolder;
    const QString chosen = QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    // A cancel returns empty and leaves the remembered folder unchanged.
    if (!chosen.isEmpty())
        LastFolder() = chosen;
    return chosen;
}
