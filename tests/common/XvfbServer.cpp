/*
 * Starts Xvfb with -displayfd 1, so the server picks a free display itself and prints its number
 * on standard output. Start reads that line to form the display name, and StopProcess ends the
 * server on Stop or destruction.
 */
#include "XvfbServer.h"

#include <QElapsedTimer>

namespace testsupport {

XvfbServer::~XvfbServer() { Stop(); }

bool XvfbServer::Start(QString *Error)
{
    FProcess.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                           QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!FProcess.waitForStarted(5000)) {
        if (Error)
            *Error = QStringLiteral("Xvfb did not start");
        return false;
    }
    QByteArray announced;
    QElapsedTimer clock;
    clock.start();
    // Reads output until a full line arrives or ten seconds pass; a number such as 99 then gives
    // the display :99.
    while (!announced.endsWith('\n') && clock.elapsed() < 10000) {
        FProcess.waitForReadyRead(100);
        announced += FProcess.readAllStandardOutput();
    }
    if (!announced.endsWith('\n')) {
        if (Error)
            *Error = QStringLiteral("Xvfb did not announce its display");
        Stop();
        return false;
    }
    FDisplay = QLatin1Char(':') + QString::fromLatin1(announced.trimmed());
    return true;
}

void XvfbServer::Stop() { StopProcess(FProcess); }

void StopProcess(QProcess &Process)
{
    if (Process.state() == QProcess::NotRunning)
        return;
    Process.terminate();
    // The process gets three seconds to exit cleanly before it is killed.
    if (!Process.waitForFinished(3000)) {
        Process.kill();
        Process.waitForFinished(3000);
    }
}

} // namespace testsupport
