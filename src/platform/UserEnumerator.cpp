/*
 * Runs a configured command for one address and turns its output into logon names. Enumerate
 * splits the command with SplitCommand, checks the address with IsDottedQuad and places it among
 * the arguments. It then runs the program without a shell and collects standard output under a
 * byte cap until the program exits or the deadline passes. ParseNames then turns the collected
 * bytes into names, and the static helpers keep no state of their own.
 */
#include "UserEnumerator.h"

#include <QDeadlineTimer>
#include <QProcess>


UserEnumerator::UserEnumerator(QString command, int timeoutMs)
    : FCommand(std::move(command)), FTimeoutMs(timeoutMs)
{
}

QStringList UserEnumerator::ParseNames(const QByteArray &output)
{
    QStringList names;
    for (const QByteArray &rawLine : output.split('\n')) {
        QString line = QString::fromUtf8(rawLine);
        // The '\r' of a CRLF line end is a control character and goes here, as does U+FFFD, which
        // fromUtf8 puts in place of invalid bytes.
        line.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter; });
        // Cut after trimming, so the cap counts only the name itself; a line of only blanks or
        // control characters is skipped.
        line = line.trimmed().left(kMaxNameLength);
        if (line.isEmpty())
            continue;
        names << line;
        if (names.size() >= kMaxNames)
            break;
    }
    return names;
}

bool UserEnumerator::IsDottedQuad(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        // Lengths are checked before toInt, so a part of more than three digits never reaches it;
        // "010" is refused for its leading zero and "256" by the range test.
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part.startsWith(QLatin1Char('0'))))
            return false;
        // QChar compares as a code unit, so only ASCII digits pass; '+', '-' and digits of other
        // scripts are refused.
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}

QStringList UserEnumerator::SplitCommand(const QString &command)
{
    QStringList args;
    QString word;
    bool inWord = false;
    enum { Plain, Single, Double } mode = Plain;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command.at(i);
        // Single quotes keep everything up to the next one, backslashes included.
        if (mode == Single) {
            if (c == QLatin1Char('\''))
                mode = Plain;
            else
                word += c;
        } else if (mode == Double) {
            // Inside double quotes a backslash escapes only ", \, $ and `; before any other
            // character it stays as written.
            if (c == QLatin1Char('"'))
                mode = Plain;
            else if (c == QLatin1Char('\\') && i + 1 < command.size() &&
                     QStringLiteral("\"\\$`").contains(command.at(i + 1)))
                word += command.at(++i);
            else
                word += c;
        } else if (c.isSpace()) {
            // Only a started word is added, so runs of blanks make no empty arguments.
            if (inWord)
                args << word;
            word.clear();
            inWord = false;
        } else {
            // A quote starts a word too, so "" or '' gives one empty argument; a backslash as the
            // last character is kept as itself.
            inWord = true;
            if (c == QLatin1Char('\''))
                mode = Single;
            else if (c == QLatin1Char('"'))
                mode = Double;
            else if (c == QLatin1Char('\\') && i + 1 < command.size())
                word += command.at(++i);
            else
                word += c;
        }
    }
    if (inWord)
        args << word;
    return args;
}

UserEnumerator::Result UserEnumerator::Enumerate(const QString &ip) const
{
    Result result;
    QStringList args = SplitCommand(FCommand);
    if (args.isEmpty()) {
        result.error = QStringLiteral("UserEnumCommand is not set");
        return result;
    }
    // The address goes in as one argument; refuse anything that is not an address,
    // so nothing from the network can turn into an option of the command.
    if (!IsDottedQuad(ip)) {
        result.error = QStringLiteral("not an address: %1").arg(ip);
        return result;
    }
    // The address is put in after splitting, so it always stays inside one argument; every %IP% in
    // every argument is replaced.
    bool placed = false;
    for (QString &arg : args)
        if (arg.contains(QLatin1String("%IP%"))) {
            arg.replace(QLatin1String("%IP%"), ip);
            placed = true;
        }
    if (!placed)
        args << ip;
    // The first word is the program and the rest its arguments.
    const QString program = args.takeFirst();

    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard input is the null device, so a command that reads it sees end of file at once;
    // standard error is thrown away.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, args, QIODevice::ReadOnly);
    // The start wait and the run below each get FTimeoutMs of their own.
    if (!process.waitForStarted(FTimeoutMs)) {
        result.error = QStringLiteral("cannot start %1: %2").arg(program, process.errorString());
        return result;
    }
    QByteArray output;
    const QDeadlineTimer deadline(FTimeoutMs);
    // Output is read on each pass of at most 200 ms, so a full pipe never stalls the command;
    // bytes beyond kMaxOutputBytes are read and dropped.
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 200)));
        const QByteArray chunk = process.readAllStandardOutput();
        if (output.size() < kMaxOutputBytes)
            output += chunk.left(kMaxOutputBytes - output.size());
    }
    if (process.state() != QProcess::NotRunning) {
        // A command still running at the deadline is killed and given up to a second to end; its
        // output is not used.
        process.kill();
        process.waitForFinished(1000);
        result.error = QStringLiteral("%1 did not finish within %2 ms").arg(program).arg(FTimeoutMs);
        return result;
    }
    // What arrived between the last pass and the exit is read here under the same cap.
    const QByteArray rest = process.readAllStandardOutput();
    if (output.size() < kMaxOutputBytes)
        output += rest.left(kMaxOutputBytes - output.size());
    // A crash fails the enumeration just as a non-zero exit code does.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.error = QStringLiteral("%1 failed (exit code %2)").arg(program).arg(process.exitCode());
        return result;
    }
    result.ok = true;
    result.names = ParseNames(output);
    return result;
}
