#pragma once
// The dialog variables the application manager reads and writes. Its own
// variables (the command line, the selection, the names handed to a called
// application, message inserts) are kept in the area's function pool, so
// that they never reach the profile pool that is saved for the user, and
// each screen area has its own.
#include <string>
#include <string_view>

namespace qved {

// Writes `value` into the current function pool (creating the variable).
void PutAreaVariable(std::string_view name, std::string_view value);
// The value as the usual search finds it (function, shared, profile pool);
// empty when the variable does not exist.
std::string GetVariable(std::string_view name);
// Creates the manager's variables empty in the function pool where they do
// not exist there yet.
void CreateAreaVariables();

}  // namespace qved
