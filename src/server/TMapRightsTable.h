#pragma once
#include <QStringList>
#include <QTreeWidget>

// The list "Безопасность" of the map properties dialog: every user named in one of
// the map's three rights lists, sorted, with a check cell for full rights, reading
// and writing. The entry that stands for everyone shows as "Все".
class TMapRightsTable : public QTreeWidget
{
    Q_OBJECT
public:
    enum TColumn { rcUser, rcFull, rcRead, rcWrite };

    explicit TMapRightsTable(QWidget *Parent = nullptr);

    void SetRights(const QStringList &Full, const QStringList &Read, const QStringList &Write);
    QStringList Rights(TColumn Column) const;
    // Adds each login not listed yet (letter case aside) with the read right only.
    void AddUsers(const QStringList &Logins);
    void RemoveSelected();

private:
    void AddRow(const QString &Login, bool Full, bool Read, bool Write);
    QTreeWidgetItem *Find(const QString &Login) const;
};
