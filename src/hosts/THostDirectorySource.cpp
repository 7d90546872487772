/*
 * Stores the current directory source in an atomic pointer, so a reader on any thread sees the
 * last one installed.
 */
#include "THostDirectorySource.h"

#include <atomic>

namespace {
std::atomic<const THostDirectorySource *> gSource{nullptr};
}

const THostDirectorySource *THostDirectorySource::Current() { return gSource.load(); }
void THostDirectorySource::SetCurrent(const THostDirectorySource *Source) { gSource.store(Source); }
