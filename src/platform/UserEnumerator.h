#pragma once
#include <QString>
#include <QStringList>

// Who is logged on at a computer: the stand-in for NetWkstaUserEnum. Runs the
// command of the setting `UserEnumCommand` directly (argv split like a shell
// would, but no shell ever runs it) and reads logon names from its standard
// output, one a line. "%IP%" in an argument becomes the computer's address (a dotted IPv4
// address, nothing else); without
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
    static constexpr int kMaxNames = 256;
    static constexpr int kMaxNameLength = 256;

    explicit UserEnumerator(QString command, int timeoutMs = kDefaultTimeoutMs);

    Result Enumerate(const QString &ip) const;

    // The names in the output: control characters (and bytes that are no UTF-8)
    // taken out, lines trimmed and cut to kMaxNameLength, empty lines left out; at
    // most kMaxNames of them.
    static QStringList ParseNames(const QByteArray &output);
    // Words of the command as a POSIX shell splits them: blanks separate, '...'
    // is literal, "..." keeps blanks, a backslash takes the next character.
    // Nothing is expanded.
    static QStringList SplitCommand(const QString &command);
    // "10.0.0.7": four decimal parts of 0-255 without leading zeros (which some tools
    // read as octal), nothing else.
    static bool IsDottedQuad(const QString &text);

private:
    QString FCommand;
    int FTimeoutMs;
};
