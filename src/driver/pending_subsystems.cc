// Default hooks: the subsystems that are part of the program, and named
// stand-ins for those it does not contain yet. No stand-in pretends to do
// the work. Until the application manager exists, the dialog start-up and
// its end are the macro interface's host environments alone. The screen
// set-up fails with a notice, so that the program ends in order instead of
// showing a screen that does not exist.
#include "driver/keyboard_rate.hh"
#include "driver/macro_startup.hh"
#include "driver/processor_timing.hh"
#include "driver/screen_size.hh"
#include "driver/subsystem_hooks.hh"
#include "driver/variable_services_startup.hh"
#include "session/console_write.hh"

namespace qved {
namespace {

// Nothing to do until the subsystem exists.
void NotBuiltYet() {}
bool NotBuiltYetSucceeds() {
  return true;
}

bool FullScreenNotAvailable() {
  ConsoleWrite("Qorvin VED: the full-screen session is not available in this build yet.\r\n", 2);
  return false;
}

}  // namespace

SubsystemHooks DefaultSubsystemHooks() {
  SubsystemHooks hooks;
  hooks.time_processor = &TimeProcessor;
  hooks.keyboard_binary_mode = &NotBuiltYet;
  hooks.keyboard_normal_mode = &NotBuiltYet;
  hooks.query_screen_size = &QueryScreenSize;
  hooks.set_macro_startup_flag = &PrepareMacroInterface;
  hooks.start_variable_services = &StartDialogVariables;
  hooks.start_dialogs = &StartMacroEnvironments;
  hooks.apply_keyboard_rate = &ApplySessionKeyboardRate;
  hooks.query_screen_mode = &NotBuiltYet;
  hooks.install_colour_table = nullptr;
  hooks.restore_keyboard_rate = &ApplyExitKeyboardRate;
  hooks.set_up_screen = &FullScreenNotAvailable;
  hooks.start_logical_screens = &NotBuiltYetSucceeds;
  hooks.release_screen = &NotBuiltYet;
  hooks.end_dialogs = &DropMacroEnvironments;
  hooks.end_variable_services = &EndDialogVariables;
  hooks.end_macro_interface = &EndMacroInterface;
  return hooks;
}

SubsystemHooks& ActiveSubsystemHooks() {
  static SubsystemHooks hooks = DefaultSubsystemHooks();
  return hooks;
}

}  // namespace qved
