#pragma once
// Reading a computed system variable (type 1) and writing a checked one
// (type 2): the runners that the variable layer calls through its hooks.
#include "dialog/tree.hh"
#include "foundation/cvs.hh"
#include "memory/mem_types.hh"

namespace qved {

// Runs the getter the attribute names, stores its result in `pool` under
// `name` with the attribute unchanged, and returns the handle of the stored
// value. Null when the attribute is shorter than 4 bytes, its number is 0
// or above 48, or the store fails.
[[nodiscard]] MemHandle GetterRun(TreeHandle pool, const Cvs* name, const Cvs* attribute);

// Copies `value` (cut at 256 characters; null counts as empty) into a
// working value, runs the setter the attribute names, and stores the
// rewritten value with the attribute in `pool` under `name`. Nothing is
// stored when the attribute is shorter than 4 bytes or its number is 0 or
// above 62. The variable layer raises its setter nesting count around this
// call.
void SetterRun(TreeHandle pool, const Cvs* name, const Cvs* value, const Cvs* attribute);

// Installs both runners in the variable layer; returns nothing to undo.
void SysvarInstall();

}  // namespace qved
