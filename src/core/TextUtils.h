#pragma once
#include <QString>
#include <QtGlobal>

// Small text functions shared by several layers: IPv4 text, GUID text, environment
// expansion and paths.

// "a.b.c.d" (blanks around it ignored) → the address with the first part in the lowest
// byte, as an IPv4 address lies in memory. False unless there are exactly four parts,
// each a decimal number from 0 to 255.
bool TryStrToIP4(const QString &text, quint32 &address);
// As TryStrToIP4; raises EKorvaneError "Invalid IP4 Address string" on bad text.
quint32 StrToIP4(const QString &text);
// A new random GUID, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, or with
// Compact the 32 hexadecimal digits alone.
QString CreateGUIDString(bool Compact = false);
// %NAME% replaced by the environment's value (names unknown to it are left as they
// are), then blanks trimmed at both ends.
QString ExpandEnvStr(const QString &text);
// Appends the path separator unless the text is empty or already ends with it.
QString IncludeTrailingBackslash(const QString &path);
// Appends "/" unless the text is empty or already ends with it.
QString IncludeTrailingSlash(const QString &url);
// Whether text begins with prefix, code unit by code unit.
bool StartsWithExact(const QString &prefix, const QString &text);
// The user's temporary folder, with the path separator at the end.
QString TempFolder();
