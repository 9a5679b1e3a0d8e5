#pragma once
// The macro interface as the start-up and the shutdown run it: program
// files found through this run's data-file lookup, the host command
// environments "CMD", "ISPEXEC" and "ISREDIT" registered with the dialog
// start-up and dropped with its end, the interface ended last.
#include "macros/macro_files.hh"

namespace qved {

struct Session;

// Where this run finds edit macros: the panel libraries, then search path
// #1, search path #2 (unless it is the same) and the current folder.
MacroPlaces MacroPlacesOf(const Session& session);

// Phase 15: the macro interface finds programs through the data-file
// lookup (a panel library member first, then a plain file).
void PrepareMacroInterface();

// Phase 32, within the dialog start-up: registers the three environments.
// False, with a message on standard error, when the interpreter refuses.
[[nodiscard]] bool StartMacroEnvironments();

// Shutdown: drops the environments (with the dialogs' end), then ends the
// interface (worker threads of nested runs stopped).
void DropMacroEnvironments();
void EndMacroInterface();

}  // namespace qved
