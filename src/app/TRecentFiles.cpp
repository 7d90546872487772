/*
 * Keeps the recent-file list and mirrors it into every registered menu. Each change goes through
 * Add, which rebuilds all places and then emits Changed. Each place owns its own entry actions,
 * held in QPointers, so entries that a menu already deleted are skipped when rebuilding.
 */
#include "app/TRecentFiles.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

TRecentFiles::TRecentFiles(QObject *parent)
    : QObject(parent)
{
}

void TRecentFiles::Add(const QString &path)
{
    if (path.isEmpty())
        return;
    // The loop runs backwards so removeAt does not shift entries not yet visited. The comparison
    // ignores case, so C:/A.net and c:/a.net are listed once.
    for (int i = FFiles.size() - 1; i >= 0; --i)
        if (FFiles.at(i).compare(path, Qt::CaseInsensitive) == 0)
            FFiles.removeAt(i);
    FFiles.prepend(path);
    while (FFiles.size() > MaxCount)
        FFiles.removeLast();
    RebuildAll();
    emit Changed();
}

void TRecentFiles::Load(const QStringList &newestFirst)
{
    for (int i = newestFirst.size() - 1; i >= 0; --i)
        Add(newestFirst.at(i));
}

QString TRecentFiles::Caption(int position, const QString &path)
{
    // Either separator counts. With none, -1 + 1 makes mid take the whole path.
    const int slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    QString name = path.mid(slash + 1);
    // The & is doubled so that an ampersand in a file name is shown instead of becoming an
    // accelerator.
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(position).arg(name);
}

void TRecentFiles::ShowInMenu(QMenu *menu, QAction *before)
{
    FPlaces.append({menu, before, {}});
    Rebuild(FPlaces.last());
}

void TRecentFiles::ShowAsMenu(QMenu *menu)
{
    ShowInMenu(menu, nullptr);
}

void TRecentFiles::Rebuild(Place &place)
{
    for (const QPointer<QAction> &entry : place.Entries)
        delete entry.data();
    place.Entries.clear();
    if (!place.Menu)
        return;
    for (int i = 0; i < FFiles.size(); ++i) {
        const QString path = FFiles.at(i);
        auto *entry = new QAction(Caption(i + 1, path), place.Menu);
        entry->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        entry->setStatusTip(path);
        entry->setToolTip(path);
        connect(entry, &QAction::triggered, this, [this, path] { emit OpenRequested(path); });
        place.Menu->insertAction(place.Before, entry);
        place.Entries.append(entry);
    }
    // A separator given as the anchor item is hidden while the list is empty.
    if (place.Menu && place.Before && place.Before->isSeparator())
        place.Before->setVisible(!FFiles.isEmpty());
}

void TRecentFiles::RebuildAll()
{
    for (Place &place : FPlaces)
        Rebuild(place);
}
