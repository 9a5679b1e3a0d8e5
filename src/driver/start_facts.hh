#pragma once
// What the system variables' getters and setters need to know about this
// run, handed to them before the variable services load the profile: /G,
// the memory class, the two search paths and the measured processor clock.
#include "driver/session.hh"

namespace qved {

void PublishStartFacts(const Session& session);

}  // namespace qved
