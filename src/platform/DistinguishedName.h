#pragma once
#include <QString>

// Text forms of directory names (RFC 4514): escaping a value for a DN, the search
// base of a DNS domain, and reading one component's value back out of a DN.
namespace platform {

// The value with the characters a DN gives a meaning to escaped by a backslash.
QString EscapeDnValue(const QString &value);

// "corp.local" → "DC=CORP,DC=LOCAL". Empty when the domain is empty or a label is
// not made of letters, digits and hyphens (a name from the network never shapes the
// base beyond its own components).
QString DirectoryBaseFromDomain(const QString &domain);

// The value of the first component of the given type ("CN", "OU"; case-insensitive)
// with its escapes undone ("CN=Sales\, North,OU=G" → "Sales, North"); empty when the
// name has no such component.
QString FirstDnValue(const QString &dn, const QString &type);

} // namespace platform
