/*
 * Copies the start-up facts that the system variables read into the shared SysvarStart record,
 * before the variable services load the profile.
 */
#include "driver/start_facts.hh"

#include <string>

#include "dialog/sysvar_settings.hh"

namespace qved {

void PublishStartFacts(const Session& session) {
  SysvarStartInfo& start = SysvarStart();
  start.no_timing = session.options.no_timing;
  start.memory_class = session.memory_class;
  start.path1 = std::string(session.paths.first());
  start.path2 = std::string(session.paths.second());
  // With /G the clock is reported as 0 MHz even if a value was stored.
  start.processor_mhz = session.options.no_timing ? uint16_t{0} : session.processor_mhz;
}

}  // namespace qved
