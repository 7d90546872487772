/*
 * Swaps Qt's message handler so that only the latest warning or critical is kept, under a mutex,
 * and other non-fatal messages are dropped. A fatal message is printed as one korvanectl line and
 * then passed to the earlier handler.
 */
#include "CliQtMessages.h"

#include <QMutex>
#include <QMutexLocker>

namespace cli {

namespace {

QtMessageHandler gQtHandler = nullptr;
FILE *gErr = stderr;
QMutex gLastMutex;
QString gLast;

// Workers (the monitor's pingers) may log too, so the kept text is guarded.
void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(gErr, "korvanectl: %s\n", qPrintable(message));
        gQtHandler(type, context, message);
        return;
    }
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return;
    const QMutexLocker lock(&gLastMutex);
    gLast = message;
}

} // namespace

void HoldQtMessages(FILE *Err)
{
    gErr = Err;
    QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    // Only the first call keeps the earlier handler, so a second call does not make HoldMessage
    // chain to itself.
    if (!gQtHandler)
        gQtHandler = previous;
}

QString LastQtWarning()
{
    const QMutexLocker lock(&gLastMutex);
    return gLast;
}

} // namespace cli
