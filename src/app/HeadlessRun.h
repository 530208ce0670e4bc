#pragma once
// Pagoro without windows, for scripts: the start-up, an optional import of one address as a link
// dropped on the Import button, every transfer run to its end, what survives the run written,
// one line per finished transfer and a summary. Exit status 0 when every transfer ended saved,
// unchanged or from the cache, 1 when any was given up, cancelled or failed, 2 for an import
// that could not start.

#include <ostream>

#include "app/CommandLine.h"

namespace pagoro {

// A QCoreApplication must exist.
int runHeadless(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace pagoro
