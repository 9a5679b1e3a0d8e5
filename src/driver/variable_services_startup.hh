#pragma once
// The dialog manager's variable services as the start-up runs them: bound
// to this run's data-file lookup and options, phases 21 to 27, and their end
// in the shutdown (the profile pools written back).
namespace qved {

// Phases 21 to 27. The key tables (22, 23) and the message table (27) are
// run by their own subsystems once those are part of the program.
[[nodiscard]] bool StartDialogVariables();
void EndDialogVariables();

}  // namespace qved
