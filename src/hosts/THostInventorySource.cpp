/*
 * Keeps the current inventory source in a plain global pointer, read and written without any
 * locking.
 */
#include "THostInventorySource.h"

namespace {
const THostInventorySource *gSource = nullptr;
}

const THostInventorySource *THostInventorySource::Current() { return gSource; }
void THostInventorySource::SetCurrent(const THostInventorySource *Source) { gSource = Source; }
