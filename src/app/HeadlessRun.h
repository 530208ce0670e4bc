#pragma once
// Pagoro without windows, for scripts: the start-up, an optional import of one address as a link
// dropped on the Import button, every transfer run to its end, what survives the run written,
// one line per finished transfer and a summary. Exit status 0 when every transfer ended saved,
// unchanged or from the cache, 1 when any was given up, cancelled or failed, 2 for an import
// that could not start, a configuration named on the command line that does not exist, or a
// download directory another run holds (nothing is fetched then). Keys of the configuration that
// no setting reads are named on standard error. With ShowReport on, the run ends with the report
// of new files and prints the path of its frameset.
// SIGTERM or SIGINT ends the run as closing the main window does: nothing
// new starts, running transfers are cancelled, and with SaveAborteds on they and the queued lines
// go to the to-do list; what survives the run is written, and the status is 128 + the signal's
// number (143, 130), as a shell reports a program ended by it. A second signal ends it at once.
// Standard error shows the run's progress (HeadlessStatus): redrawn in place when errIsTerminal,
// else a line every ten seconds; "--quiet" leaves it and the notes about saved files out.

#include <ostream>

#include "app/CommandLine.h"

namespace pagoro {

// A QCoreApplication must exist.
int runHeadless(const CommandLine& line, std::ostream& out, std::ostream& err, bool errIsTerminal = false);

}  // namespace pagoro
