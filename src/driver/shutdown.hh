#pragma once
#include "driver/session.hh"

namespace qved {

// Takes the system down in its fixed order, undoing only what start-up did.
// Returns the exit code, 0.
int Shutdown(Session& session);

}  // namespace qved
