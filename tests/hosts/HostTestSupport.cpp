/*
 * Returns "stem-N.test.lan", where N comes from a counter that rises on every call.
 */
#include "HostTestSupport.h"

QString UniqueName(const char *stem)
{
    static int counter = 0;
    return QStringLiteral("%1-%2.test.lan").arg(QString::fromLatin1(stem)).arg(++counter);
}
