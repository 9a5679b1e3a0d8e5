#pragma once
// The dialog manager's variable services as the start-up runs them: bound
// to this run's data-file lookup and options, phases 21 to 27, and their end
// in the shutdown (the profile pools written back).
namespace qved {

// Phases 21 to 27: the profile pool, the key tables (22, 23), the variable
// files (24 to 26) and the message table (27), with the system variables'
// getters and setters installed first.
[[nodiscard]] bool StartDialogVariables();
void EndDialogVariables();

}  // namespace qved
