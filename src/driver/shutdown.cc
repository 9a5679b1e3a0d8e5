/*
 * Takes down only what start-up recorded in the session flags. Each step runs when its flag is set
 * and then clears it, so a second call undoes nothing more. The function returns 1 when start-up
 * failed and 0 otherwise.
 */
#include "driver/shutdown.hh"

#include "driver/full_screen.hh"

#include "driver/subsystem_hooks.hh"
#include "memory/mem_mgr.hh"
#include "platform/os_break.hh"
#include "platform/os_console.hh"
#include "session/panel_libraries.hh"
#include "session/pending_os_command.hh"
#include "session/run_state.hh"

namespace qved {

int Shutdown(Session& session) {
  const SubsystemHooks& hooks = ActiveSubsystemHooks();
  SetRunState(RunState::kEnding);

  if (session.keyboard_binary) {
    hooks.keyboard_normal_mode();
    session.keyboard_binary = false;
  }
  if (session.screen_up) {
    hooks.release_screen();
    session.screen_up = false;
  }
  if (session.dialogs_started) {
    hooks.end_dialogs();
    session.dialogs_started = false;
  }
  // The full-screen session goes only after the screen and dialogs are released; reset on an empty
  // pointer does nothing.
  session.full_screen.reset();
  if (session.variables_started) {
    hooks.end_variable_services();
    session.variables_started = false;
  }
  if (session.macro_flag_set) {
    hooks.end_macro_interface();
    session.macro_flag_set = false;
  }
  if (session.hard_errors_off) {
    (void)OsHardErrorsOn();
    session.hard_errors_off = false;
  }
  if (session.break_installed) {
    MemSetAbortHook(nullptr, nullptr);
    (void)OsBreakOff();
    session.break_installed = false;
  }
  // Called whether or not start-up reached the panel libraries.
  ClosePanelLibraries(session.libraries);
  if (session.memory_started) {
    // The pending-command subpool is cleared first because it came from the memory manager that
    // MemTerm ends.
    SetPendingOsCommandSubpool(0);
    (void)MemTerm();
    session.memory_started = false;
  }
  // The flag is cleared as it is read, so a later shutdown of the same session returns 0.
  const bool failed = session.startup_failed;
  session.startup_failed = false;
  return failed ? 1 : 0;
}

}  // namespace qved
