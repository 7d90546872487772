/*
 * Removes a link from the list by pointer identity; the link object itself is left alive.
 */
#include "THostLinkList.h"

void THostLinkList::Delete(THostObjectLink *Host)
{
    FItems.removeOne(Host);
}
