#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// What a program run by a test left behind.
struct TProgramRun
{
    int code = -1; // -1: it did not finish in time (it was killed); -2: it crashed
    QByteArray out;
    QByteArray err;
};

TProgramRun RunProgram(const QString &program, const QStringList &args, int timeoutMs = 60000);

} // namespace testsupport
