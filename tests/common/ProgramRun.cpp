/*
 * Runs a program with a time limit and returns its exit code and both output streams; a run that
 * times out is killed and keeps code -1 with empty output.
 */
#include "ProgramRun.h"

#include <QProcess>

namespace testsupport {

TProgramRun RunProgram(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.start(program, args);
    TProgramRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace testsupport
