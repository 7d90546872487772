#pragma once
#include <QString>
#include <QStringList>

class THostDirectorySource;
class THostInventorySource;

// The search set of a find text: the text itself, the logon names of the directory
// users any of whose attributes contain it, and the hosts of the inventory records
// that either belong to one of those logons or contain the text themselves. So a
// search for a person finds the computers the inventory assigns to that person.
// Sorted, without duplicates, compared without regard to case.
namespace TFindCashe {

QStringList Make(const QString &FindStr, const THostDirectorySource *Users, const THostInventorySource *Records);

} // namespace TFindCashe
