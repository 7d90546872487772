/*
 * Shows a map's rights as a flat table with one check column per right. SetRights merges three
 * login lists into one sorted set of rows, unique regardless of letter case. Rights reads one
 * column back as logins. AddUsers and RemoveSelected edit the rows in place.
 */
#include "server/TMapRightsTable.h"

#include "server/TNLServerMapData.h"

#include <QHeaderView>

#include <algorithm>

namespace {

bool Holds(const QStringList &List, const QString &Login)
{
    // Letter case is ignored, so "Admin" and "admin" count as the same user.
    return List.contains(Login, Qt::CaseInsensitive);
}

} // namespace

TMapRightsTable::TMapRightsTable(QWidget *Parent) : QTreeWidget(Parent)
{
    setObjectName(QStringLiteral("MapRights"));
    setRootIsDecorated(false);
    setHeaderLabels({QStringLiteral("Пользователь"), QStringLiteral("Полные"), QStringLiteral("Чтение"),
                     QStringLiteral("Запись")});
    header()->setSectionResizeMode(rcUser, QHeaderView::Stretch);
    header()->setStretchLastSection(false);
}

void TMapRightsTable::AddRow(const QString &Login, bool Full, bool Read, bool Write)
{
    auto *item = new QTreeWidgetItem(this);
    // Logins come from the server: shown as they are, never as markup (items are plain).
    item->setText(rcUser, Login == TNLServerMapData::AllUsers() ? QStringLiteral("Все") : Login);
    // The shown text may be replaced by "Все". The UserRole copy keeps the login as the server
    // sent it, and Find and Rights return that copy.
    item->setData(rcUser, Qt::UserRole, Login);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(rcFull, Full ? Qt::Checked : Qt::Unchecked);
    item->setCheckState(rcRead, Read ? Qt::Checked : Qt::Unchecked);
    item->setCheckState(rcWrite, Write ? Qt::Checked : Qt::Unchecked);
}

QTreeWidgetItem *TMapRightsTable::Find(const QString &Login) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->data(rcUser, Qt::UserRole).toString().compare(Login, Qt::CaseInsensitive) == 0)
            return topLevelItem(i);
    return nullptr;
}

void TMapRightsTable::SetRights(const QStringList &Full, const QStringList &Read, const QStringList &Write)
{
    clear();
    QStringList users;
    // Logins are trimmed and blank ones dropped. The first spelling met wins, scanning Full, then
    // Read, then Write. For example, Full ["Admin"] with Read ["admin","Guest"] gives two rows:
    // "Admin" with full and read checked, and "Guest" with read only.
    for (const QStringList *list : {&Full, &Read, &Write})
        for (const QString &login : *list)
            if (!login.trimmed().isEmpty() && !Holds(users, login.trimmed()))
                users << login.trimmed();
    std::sort(users.begin(), users.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &login : users)
        AddRow(login, Holds(Full, login), Holds(Read, login), Holds(Write, login));
}

QStringList TMapRightsTable::Rights(TColumn Column) const
{
    QStringList logins;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->checkState(Column) == Qt::Checked)
            logins << topLevelItem(i)->data(rcUser, Qt::UserRole).toString();
    return logins;
}

void TMapRightsTable::AddUsers(const QStringList &Logins)
{
    for (const QString &login : Logins)
        if (!login.trimmed().isEmpty() && !Find(login.trimmed()))
            AddRow(login.trimmed(), false, true, false);
    // Re-sorts every row by its shown text after the additions. This sort may order rows
    // differently from SetRights' case-insensitive sort.
    sortItems(rcUser, Qt::AscendingOrder);
}

void TMapRightsTable::RemoveSelected()
{
    // Deleting a tree item removes it from the table. With no current item, nothing is deleted.
    delete currentItem();
}
