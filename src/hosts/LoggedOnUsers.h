#pragma once
#include <QStringList>

class TValueList;

// The host properties made from the users logged on at a computer, in the order it
// reported them: "adUsers" (all, joined by ", "), "adFirstUser" (the first known
// directory user that is not a computer account, only when there is one) and
// "adUsersCount".
namespace LoggedOnUsers {

void Fill(const QStringList &Names, TValueList &Properties);

// After a failed enumeration: the host's earlier list stays, marked as out of date
// ("adUsersStale" = "1"; a successful one sets "0"), so templates need not show it as current.
void MarkStale(TValueList &Properties);

} // namespace LoggedOnUsers
