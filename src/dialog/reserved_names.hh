#pragma once
// Reserved variable name groups. Names beginning with "ZMM" (memory manager
// figures), "ZEPR" (edit profile settings), "ZFG" (foreground settings) and
// "ZLPR" (printer settings) never live in the pools: reading or writing one
// goes to the owning subsystem's handler, which the owner installs here.
// The memory manager's figures are installed from the start.
#include <cstdint>
#include <string_view>

#include "foundation/cvs.hh"

namespace qved {

enum class ReservedGroup : uint8_t {
  kNone = 0,
  kMemory,       // ZMM...
  kEditProfile,  // ZEPR...
  kForeground,   // ZFG...
  kPrinter,      // ZLPR...
};
inline constexpr int kReservedGroupCount = 5;

// The group of an upper-case name.
ReservedGroup ReservedGroupOf(std::string_view name);

// A group's handler. `get` fills `value` (capacity 256) and answers whether
// the variable exists; `put` answers whether it took the value.
struct ReservedOwner {
  bool (*get)(const Cvs* name, Cvs* value) = nullptr;
  bool (*put)(const Cvs* name, const Cvs* value) = nullptr;
};

// Installs a group's owner; returns the previous one.
ReservedOwner ReservedSetOwner(ReservedGroup group, ReservedOwner owner);
ReservedOwner ReservedOwnerOf(ReservedGroup group);

// The owner of the ZMM group: read-only figures of the memory manager, in
// decimal. ZMMAVAIL bytes the manager can still obtain, ZMMSEGS segments
// held, ZMMCAPKB kilobytes held, ZMMSUBPOOLS subpools defined, ZMMLOCKS
// blocks locked. Writes are refused.
bool ReservedMemoryGet(const Cvs* name, Cvs* value);

}  // namespace qved
