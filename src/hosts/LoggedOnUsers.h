#pragma once
#include <QStringList>

class TValueList;

// The host properties made from the users logged on at a computer, in the order it
// reported them: "adUsers" (all, joined by ", "), "adFirstUser" (the first known
// directory user that is not a computer account, only when there is one) and
// "adUsersCount".
namespace LoggedOnUsers {

void Fill(const QStringList &Names, TValueList &Properties);

} // namespace LoggedOnUsers
