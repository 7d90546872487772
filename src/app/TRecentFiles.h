#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QMenu;

// The recently opened project files: at most four, newest on top, a path listed once
// (compared without regard to case). Shown in place inside a menu, before a given item,
// and in any number of drop-down menus; choosing an entry asks for it to be opened.
class TRecentFiles : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxCount = 4;

    explicit TRecentFiles(QObject *parent = nullptr);

    // Puts the path on top; a path already listed moves there, a fifth drops the oldest.
    void Add(const QString &path);
    // Restores a stored list (newest first) by adding its entries from the last to the
    // first, so the order comes back as it was.
    void Load(const QStringList &newestFirst);
    // Newest first.
    const QStringList &Files() const { return FFiles; }

    // Entries are kept inside the menu just above the given item.
    void ShowInMenu(QMenu *menu, QAction *before);
    // The menu is filled with the entries alone.
    void ShowAsMenu(QMenu *menu);

    // "1 name.net": the position serves as the accelerator; the folder is left out.
    static QString Caption(int position, const QString &path);

signals:
    void Changed();
    void OpenRequested(const QString &path);

private:
    struct Place
    {
        QPointer<QMenu> Menu;
        QPointer<QAction> Before;
        QList<QPointer<QAction>> Entries;
    };

    void Rebuild(Place &place);
    void RebuildAll();

    QStringList FFiles;
    QList<Place> FPlaces;
};
