#pragma once
// Reading and writing dialog variables.
//
// Reading searches the function pool, then the shared pool, then the
// profile pool (a pool that does not exist is skipped); a computed (type 1)
// variable runs its getter, whose result is stored back and returned.
// Writing goes to the function pool when it has the name, else to the
// shared pool when it has the name, else to the profile pool, so a new
// variable is created in the profile pool. Writing an entry with an
// attribute: type 1 ignores the write, type 2 runs its setter, type 4 (key
// variable in the profile pool) turns an empty value into the key's
// definition and schedules the saving of the key file.
//
// Names are checked and upper-cased first; the reserved groups (ZMM, ZEPR,
// ZFG, ZLPR) go to their owners instead, and a value read from an owner is
// also placed in the profile pool.
#include <cstdint>
#include <string_view>

#include "dialog/pool.hh"
#include "foundation/cvs.hh"

namespace qved {

// The handle of the variable's value as stored in its pool, or null when the
// variable does not exist or the name is invalid. The block belongs to the
// pool: it stays valid until the variable is next written or its pool
// destroyed; lock it to read, never free it.
[[nodiscard]] MemHandle VarGet(const Cvs* name);
// 1 stored or handled (also when a computed variable ignores the write), 0
// for an invalid name or a storage failure.
int VarPut(const Cvs* name, const Cvs* value);

// The same on one pool of the current set (the profile pool for kProfile).
[[nodiscard]] MemHandle VarGetFrom(PoolKind kind, const Cvs* name);
int VarPutTo(PoolKind kind, const Cvs* name, const Cvs* value);

// Conveniences: the value copied into `value` (cut at its capacity); false
// when the variable does not exist.
bool VarGetText(std::string_view name, Cvs* value);
bool VarGetTextFrom(PoolKind kind, std::string_view name, Cvs* value);
int VarPut(std::string_view name, std::string_view value);
int VarPutTo(PoolKind kind, std::string_view name, std::string_view value);

}  // namespace qved
