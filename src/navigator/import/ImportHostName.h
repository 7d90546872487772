#pragma once
#include <QString>

// Whether a record name from the inventory can become a node's address: a host name
// (letters, digits, "-", "_" and dots, no label starting with "-", at most 253
// characters) or a dotted IPv4 address. Anything else would reach name lookups and
// user commands as given.
bool IsImportableHostName(const QString &Name);
