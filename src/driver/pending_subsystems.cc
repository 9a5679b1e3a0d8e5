// Default hooks: the subsystems of the program in the order start-up and
// shutdown call them.
#include "dialog/key_input.hh"
#include "driver/full_screen.hh"
#include "driver/keyboard_rate.hh"
#include "driver/macro_startup.hh"
#include "driver/processor_timing.hh"
#include "driver/screen_size.hh"
#include "driver/session.hh"
#include "driver/subsystem_hooks.hh"
#include "driver/variable_services_startup.hh"
#include "platform/keyboard.hh"
#include "session/run_state.hh"

namespace qved {
namespace {

void Nothing() {}

// The terminal goes into its raw ("binary") mode with the screen at phase
// 39; until then the keyboard is the shell's. Back to normal: the keys the
// user typed ahead are dropped.
void KeyboardNormalMode() {
  (void)KeybdPurge();
}

// Phases 31 to 33: the screen must be large enough for the dialogs; the
// macro command environments are registered.
bool StartDialogs() {
  RecordPhase(31);
  if (!CheckDialogScreen(CurrentSession())) return false;
  if (!StartMacroEnvironments()) return false;
  RecordPhase(33);
  return true;
}

void EndDialogs() {
  WriteHeldMessages(CurrentSession());
  DropMacroEnvironments();
}

void KeepColourTable(const ColourTable& table) {
  CurrentSession().colour_table = table;
}

bool SetUpScreen() {
  return SetUpFullScreen(CurrentSession());
}
bool StartScreens() {
  return StartLogicalScreens(CurrentSession());
}
void ReleaseScreen() {
  ReleaseFullScreen(CurrentSession());
}

}  // namespace

SubsystemHooks DefaultSubsystemHooks() {
  SubsystemHooks hooks;
  hooks.time_processor = &TimeProcessor;
  hooks.keyboard_binary_mode = &Nothing;
  hooks.keyboard_normal_mode = &KeyboardNormalMode;
  hooks.query_screen_size = &QueryScreenSize;
  hooks.set_macro_startup_flag = &PrepareMacroInterface;
  hooks.start_variable_services = &StartDialogVariables;
  hooks.start_dialogs = &StartDialogs;
  hooks.apply_keyboard_rate = &ApplySessionKeyboardRate;
  hooks.query_screen_mode = &Nothing;
  hooks.install_colour_table = &KeepColourTable;
  hooks.restore_keyboard_rate = &ApplyExitKeyboardRate;
  hooks.set_up_screen = &SetUpScreen;
  hooks.start_logical_screens = &StartScreens;
  hooks.release_screen = &ReleaseScreen;
  hooks.end_dialogs = &EndDialogs;
  hooks.end_variable_services = &EndDialogVariables;
  hooks.end_macro_interface = &EndMacroInterface;
  return hooks;
}

SubsystemHooks& ActiveSubsystemHooks() {
  static SubsystemHooks hooks = DefaultSubsystemHooks();
  return hooks;
}

}  // namespace qved
