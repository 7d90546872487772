#pragma once
#include <QString>

class QTextStream;
class TExecList;

namespace cli {

// Reads a whole command-list file (*.kcmd) into the list; false after telling err why
// (not a command list, damaged, bytes after the last command).
bool LoadCommandList(const QString &file, TExecList &list, QTextStream &err);

} // namespace cli
