/*
 * Supplies the macro interface's steps to start-up and shutdown: it gathers the places where
 * macros are looked up, registers the host environments in phase 32, and drops them by name before
 * the interface ends.
 */
#include "driver/macro_startup.hh"

#include "driver/rexx_driver_services.hh"
#include "driver/session.hh"
#include "macros/host_environments.hh"
#include "macros/macro_interface.hh"
#include "session/console_write.hh"
#include "session/run_state.hh"

namespace qved {

MacroPlaces MacroPlacesOf(const Session& session) {
  MacroPlaces places;
  places.libraries = {session.libraries.first, session.libraries.second};
  places.folders.emplace_back(session.paths.first());
  // A second search path equal to the first is not added, so that folder is searched once; the
  // current folder is always searched last.
  if (!session.paths.paths_equal) places.folders.emplace_back(session.paths.second());
  places.folders.emplace_back("./");
  return places;
}

void PrepareMacroInterface() {
  MacroUseDriverServices();
}

bool StartMacroEnvironments() {
  RecordPhase(32);
  if (MacroInterfaceStart()) return true;
  ConsoleWrite("Qorvin VED: the REXX host command environments could not be registered.\r\n", 2);
  return false;
}

void DropMacroEnvironments() {
  // Each of the three names is dropped, whatever an earlier drop returned.
  for (const char* name : {"CMD", "ISPEXEC", "ISREDIT"}) (void)TrexxSubcomDrop(name);
}

void EndMacroInterface() {
  MacroInterfaceEnd();
}

}  // namespace qved
