#pragma once
// Host command environments: at most five slots, each with an upper-case
// name of at most 8 characters, its handler and user data. Every command a
// program sends to one of them comes through `DispatchHostCommand`.
//
// The interpreter's registrations are per thread; each thread that runs a
// program brings its own registrations in line with the slots first
// (`SyncHostRegistrations`).
#include <cstdint>
#include <string_view>

#include "macros/trexx.hh"

namespace qved {

inline constexpr int kHostSlots = 5;
inline constexpr uint16_t kHostNameMax = 8;

// 0 registered, 1 the interpreter refused, 2 the name is already in a slot,
// 3 no free slot (or the interpreter has no storage). A name that is empty,
// longer than 8 characters or not a REXX symbol is refused (1). On a thread
// whose interpreter has not started yet the slot is taken and the
// interpreter learns of it with the thread's first program.
[[nodiscard]] uint16_t TrexxSubcomRegister(std::string_view name, HostHandler handler,
                                           void* user_data);
// 0 dropped, 1 the name is in no slot.
uint16_t TrexxSubcomDrop(std::string_view name);
// Drops every slot.
void TrexxSubcomDropAll();

// Whether `name` (any case) is in a slot.
bool HostEnvironmentRegistered(std::string_view name);

// Registers the slots' names with the interpreter on the calling thread and
// drops names no longer in a slot.
void SyncHostRegistrations();

// The dispatch of one command sent to the environment of `slot`: a first
// word CMD, ISPEXEC or ISREDIT selects that environment instead and is
// removed; the handler's return code is written as decimal text into
// `rc_text` (capacity at least 12). Returns the outcome.
HostOutcome DispatchHostCommand(int slot, std::string_view command, char* rc_text,
                                size_t* rc_length);

}  // namespace qved
