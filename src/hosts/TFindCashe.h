#pragma once
#include <QString>
#include <QStringList>

class THostContainerList;
class THostDirectorySource;
class THostInventorySource;

// The search set of a find text: the text itself, the logon names of the directory
// users any of whose attributes contain it, and the hosts of the inventory records
// that either belong to one of those logons or contain the text themselves. So a
// search for a person finds the computers the inventory assigns to that person.
// With the host registry, also the addresses of the hosts whose first logged-on user
// is one of those logons, so a person is found at the computer they work at now.
// Sorted, without duplicates, compared without regard to case.
namespace TFindCashe {

QStringList Make(const QString &FindStr, const THostDirectorySource *Users, const THostInventorySource *Records,
                 const THostContainerList *Hosts = nullptr);

} // namespace TFindCashe
