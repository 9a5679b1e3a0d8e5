// Default hooks: the subsystems that are part of the program, and named
// stand-ins for those it does not contain yet. No stand-in pretends to do
// the work. The screen set-up
// fails with a notice, so that the program ends in order instead of
// showing a screen that does not exist.
#include "driver/console_write.hh"
#include "driver/subsystem_hooks.hh"
#include "driver/variable_services_startup.hh"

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
  hooks.time_processor = &NotBuiltYet;
  hooks.keyboard_binary_mode = &NotBuiltYet;
  hooks.keyboard_normal_mode = &NotBuiltYet;
  hooks.query_screen_size = &NotBuiltYet;
  hooks.set_macro_startup_flag = &NotBuiltYet;
  hooks.start_variable_services = &StartDialogVariables;
  hooks.start_dialogs = &NotBuiltYetSucceeds;
  hooks.apply_keyboard_rate = &NotBuiltYet;
  hooks.query_screen_mode = &NotBuiltYet;
  hooks.install_colour_table = nullptr;
  hooks.restore_keyboard_rate = &NotBuiltYet;
  hooks.set_up_screen = &FullScreenNotAvailable;
  hooks.start_logical_screens = &NotBuiltYetSucceeds;
  hooks.release_screen = &NotBuiltYet;
  hooks.end_dialogs = &NotBuiltYet;
  hooks.end_variable_services = &EndDialogVariables;
  hooks.end_macro_interface = &NotBuiltYet;
  return hooks;
}

SubsystemHooks& ActiveSubsystemHooks() {
  static SubsystemHooks hooks = DefaultSubsystemHooks();
  return hooks;
}

}  // namespace qved
