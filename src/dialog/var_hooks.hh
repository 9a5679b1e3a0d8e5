#pragma once
// The services the variable layer calls in the subsystems built on top of
// it: the getter and setter runners of the system variables, the key
// definitions of the key table, and a storage check for debugging mode.
// Each is a plain function pointer that its owner installs at start-up;
// every setter returns the previous one so a test can put it back.
//
// Without a getter runner a computed variable reads as its stored value;
// without a setter runner a checked variable stores the value unchanged;
// without a key-definition lookup an empty key variable stays empty.
#include <cstdint>

#include "dialog/tree.hh"
#include "foundation/cvs.hh"

namespace qved {

// Runs getter n for a type-1 variable, stores the result in `pool` under
// `name` with `attribute` unchanged, and returns the handle of the stored
// value (null when that failed).
using VarGetterRunner = MemHandle (*)(TreeHandle pool, const Cvs* name, const Cvs* attribute);
// Runs setter n for a type-2 variable and stores the (possibly rewritten)
// value in `pool` under `name` with `attribute`.
using VarSetterRunner = void (*)(TreeHandle pool, const Cvs* name, const Cvs* value,
                                 const Cvs* attribute);
// The definition of the key with 2-byte code `key_code` from the key table,
// into `definition`; false when the key is not defined.
using VarKeyDefinitionLookup = bool (*)(uint16_t key_code, Cvs* definition);
// The memory manager's storage check run in debugging mode after ZCMD is
// written into the profile pool.
using VarStorageCheck = void (*)();

VarGetterRunner VarSetGetterRunner(VarGetterRunner runner);
VarSetterRunner VarSetSetterRunner(VarSetterRunner runner);
VarKeyDefinitionLookup VarSetKeyDefinitionLookup(VarKeyDefinitionLookup lookup);
VarStorageCheck VarSetStorageCheck(VarStorageCheck check);
// Debugging mode (/D): turns the storage check after ZCMD writes on.
void VarSetDebugMode(bool on);

VarGetterRunner VarGetterRunnerInUse();
VarSetterRunner VarSetterRunnerInUse();
VarKeyDefinitionLookup VarKeyDefinitionLookupInUse();
VarStorageCheck VarStorageCheckInUse();
bool VarDebugMode();

// The setter nesting count: raised while the variable layer runs a setter
// (for a write or a file load), so nested writes can tell that a setter made
// them. A key variable written while it is nonzero during start-up does not
// schedule the saving of the key file.
uint16_t VarSetterNesting();

// Runs the setter runner (or, without one, stores the value with the
// attribute) with the nesting count raised.
void VarRunSetter(TreeHandle pool, const Cvs* name, const Cvs* value, const Cvs* attribute);

}  // namespace qved
