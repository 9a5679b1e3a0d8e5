#pragma once
// The macro interface as the start-up and the shutdown run it: program
// files found through this run's data-file lookup, the host command
// environments "CMD", "ISPEXEC" and "ISREDIT" registered with the dialog
// start-up and dropped with its end, the interface ended last.
namespace qved {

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
