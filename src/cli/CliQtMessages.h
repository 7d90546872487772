#pragma once
#include <QString>

#include <cstdio>

// Qt logs what it meets on the way ("Corrupt JPEG data" from its image readers,
// "OpenType support missing" from its font engine). korvanectl says one line when it
// fails and nothing when it succeeds, so these messages are held back; the last warning
// stays at hand for a failure that has no error line of its own.
namespace cli {

// From now on Qt's messages are kept, not printed; a fatal one is written to Err as
// korvanectl's one line before Qt ends the program.
void HoldQtMessages(FILE *Err);
// The last warning or critical message Qt gave; empty when none came.
QString LastQtWarning();

} // namespace cli
