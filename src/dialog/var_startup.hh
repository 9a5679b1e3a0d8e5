#pragma once
// Start-up and shutdown of the variable services (start-up phases 21 to 27
// and shutdown step 5). Phases 22 and 23 (the key tables) and 27 (the
// message table) belong to their own subsystems; `StartVariableServices`
// runs them in their place through `VarStartupSteps`.
#include <string_view>

#include "platform/os_error_text.hh"

namespace qved {

// Phase 21: creates the profile pool and makes it current; notes whether
// QUPROF12.VP exists along the search paths (plain files only). False when
// the pool cannot be created.
[[nodiscard]] bool VarStartPhase21();
// Phase 24: loads QVEDIPRF.VP into the profile pool, library first.
void VarStartPhase24();
// Phase 25: loads QUKEYS12.VP (plain files only); when it is missing,
// schedules writing it (deferred-work bit 0x80).
void VarStartPhase25();
// Phase 26: loads QUPROF12.VP (plain files only).
void VarStartPhase26();

// Whether QUPROF12.VP was found at phase 21 (false before it).
bool VarUserProfilePresent();

// The error code when the user's file `file_name` (QUPROF12.VP or
// QUKEYS12.VP) existed under path #1 at start-up but could not be read; such
// a file is never written over in this run. 0 otherwise.
OsCode VarUserFileUnreadableAtStart(std::string_view file_name);

// The other subsystems' phases, each optional.
struct VarStartupSteps {
  bool (*load_key_tables)() = nullptr;  // phases 22 and 23
  bool (*load_messages)() = nullptr;    // phase 27
};

// Phases 21 to 27 in order. False when one of them fails (the profile pool
// is then destroyed again).
[[nodiscard]] bool StartVariableServices(const VarStartupSteps& steps);

// Shutdown: writes QUPROF12.VP, writes QUKEYS12.VP when its saving is still
// pending (and clears the request), then destroys the profile pool.
void EndVariableServices();

}  // namespace qved
