#pragma once
#include <QString>
#include <QStringList>

// Who is logged on at a computer: the stand-in for NetWkstaUserEnum. Runs the
// command of the setting `UserEnumCommand` directly (argv split like a shell
// would, but no shell ever runs it) and reads logon names from its standard
// output, one a line. "%IP%" in an argument becomes the computer's address; without
// it the address is appended as the last argument. An empty command, a command that
// cannot start, exits with a non-zero code or outlives the time limit is a failed
// enumeration. Blocking; call it from a worker thread.
class UserEnumerator
{
public:
    struct Result
    {
        bool ok = false;
        QStringList names; // in the order the command printed them
        QString error;
    };

    static constexpr int kDefaultTimeoutMs = 10000;
    // Caps that keep a misbehaving command from growing memory without bound.
    static constexpr int kMaxOutputBytes = 64 * 1024;
    static constexpr int kMaxNames = 1000;

    explicit UserEnumerator(QString command, int timeoutMs = kDefaultTimeoutMs);

    Result Enumerate(const QString &ip) const;

    // The names in the output: lines trimmed, empty lines and lines with control
    // characters left out.
    static QStringList ParseNames(const QByteArray &output);
    // Words of the command as a POSIX shell splits them: blanks separate, '...'
    // is literal, "..." keeps blanks, a backslash takes the next character.
    // Nothing is expanded.
    static QStringList SplitCommand(const QString &command);

private:
    QString FCommand;
    int FTimeoutMs;
};
