#pragma once
#include <QString>

class TDBRecordCache;

// The navigator's cache file: every record as the server last sent it, so a project
// opens with its inventory before the server answers. One file per project, server
// and login, in a folder only the user can enter.
namespace DBCacheFile {

// The user's data folder + "Halvo/korvane/dbcashe/".
QString Folder();
// Empty for a project without a file name (it keeps no cache).
QString FileName(const QString &ProjectPath, const QString &ServerUrl, const QString &Login);
// Both raise EKorvaneError on failure; Read leaves the cache as it was then.
void Write(const TDBRecordCache &Cache, const QString &FileName);
void Read(TDBRecordCache &Cache, const QString &FileName);

} // namespace DBCacheFile
