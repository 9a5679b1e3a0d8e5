#pragma once
// Ctrl-C in the library utility. Until the new library starts being swapped
// in, Ctrl-C ends the program at once: "QPDS terminating" is written and
// turned into "QPDS terminated." by three backspaces (with "  PDS not
// changed." for the operations that change a library), the unfinished
// ".PYQ" or export file is removed, and the exit code is 1. From the swap on the
// signal is ignored, so that the swap always completes.
#include <string>

namespace qved {

// Installs the handler; output of the termination text goes to
// `output_handle`. `changes_library` selects the " PDS not changed." ending.
void QpdsInterruptInstall(int output_handle, bool changes_library);
// Restores the previous handling of the signal.
void QpdsInterruptRemove();

// The unfinished file that the handler removes: the ".PYQ" file of a
// rewrite, or the file an export is writing (empty: none).
void QpdsInterruptSetUnfinishedFile(const std::string& path);
// From here on the signal is ignored.
void QpdsInterruptSwapStarted();

}  // namespace qved
