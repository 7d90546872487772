/*
 * Registers this library's compiled-in resources exactly once per process, across threads.
 */
#include "gobjects/GObjectsResources.h"

#include <QtGlobal>

#include <mutex>

static void InitOnce()
{
    Q_INIT_RESOURCE(gobjects);
}

void InitGObjectsResources()
{
    static std::once_flag once;
    std::call_once(once, InitOnce);
}
