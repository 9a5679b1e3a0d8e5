#pragma once
// How panels touch dialog variables: variables a panel names are made to
// exist (empty, in the function pool when there is one), keyword values
// are substituted, and the panels' own message variables (ZMSG01, ZMSG02)
// are written where they do not reach the user's profile file.
#include <string>
#include <string_view>

namespace qved {

// Creates `name` empty when no pool has it: in the function pool, else the
// shared pool, else the profile pool. Invalid names are ignored.
void PanEnsureVariable(std::string_view name);

// The value of `name`, or empty when it does not exist.
std::string PanVariableValue(std::string_view name);

// `text` with its variable references replaced.
std::string PanSubstitute(std::string_view text);

// Writes a variable that belongs to the dialog rather than the user's
// profile (message variables, values a procedure set for the first time):
// into the function pool, else the shared pool, else the profile pool.
void PanPutVariableNearest(std::string_view name, std::string_view value);

}  // namespace qved
