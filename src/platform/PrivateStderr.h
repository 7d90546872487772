#pragma once
#include <cstdio>

// Libraries under Qt write to file descriptor 2 on their own (libpng's default error
// handler prints "libpng error: ..." before Qt sees the failure, fontconfig its
// complaints). A program that answers for every line of its stderr takes the real one
// for itself and points descriptor 2 at /dev/null.
namespace PrivateStderr {

// A stream on the real stderr; from now on whatever else writes to descriptor 2 is
// dropped. Where the descriptors cannot be moved, stderr itself. Call it once, first.
FILE *Take();

} // namespace PrivateStderr
