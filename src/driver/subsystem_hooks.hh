#pragma once
// The calls the start-up, the main loop and the shutdown make into
// subsystems that are not part of this program yet: the keyboard and screen
// access, the variable services, the dialog start-up of the application
// manager and the macro interface, the logical screens and the dialogs.
// Each is a plain function pointer with a named default in
// pending_subsystems.cc; a subsystem that lands replaces its default there.
// Tests replace them to watch the order of calls.
#include "driver/colour_options.hh"

namespace qved {

struct SubsystemHooks {
  // Phase 0: processor timing (skipped with /G).
  void (*time_processor)();
  // Phase 3: keyboard into binary mode, keyboard identification.
  void (*keyboard_binary_mode)();
  // Shutdown step 2 (and the start-up failures after phase 3): shift-key
  // reporting off, pending keys discarded, keyboard back to normal mode.
  void (*keyboard_normal_mode)();
  // Phase 12: rows and columns of the screen. False stops the start-up (the
  // screen is too small; the hook wrote why).
  bool (*query_screen_size)();
  // Phase 15: the macro interface's start-up flag.
  void (*set_macro_startup_flag)();
  // Phases 21 to 27: variable pools, key tables, message table.
  bool (*start_variable_services)();
  // Phases 31 to 33: file list and panel storage, macro command
  // environments, foreground definitions. Fails on a screen below 4 by 80.
  bool (*start_dialogs)();
  // Phase 34: the user's typematic rate and delay, the screen mode, the
  // colour options (ZCLROPTS).
  void (*apply_keyboard_rate)();
  void (*query_screen_mode)();
  // The screen attribute table from ZCLROPTS; null until the screen layer
  // can take one.
  void (*install_colour_table)(const ColourTable& table);
  // Start-up step 13: the keyboard's rate and delay from before phase 34.
  void (*restore_keyboard_rate)();
  // Phase 39: the physical screen, the screen-change callback, the screen
  // tag and the dot ruler. False skips the main loop.
  bool (*set_up_screen)();
  // Phases 40 and 41 (the logical screens record 42 to 44).
  bool (*start_logical_screens)();
  // Shutdown steps 3 to 6. The end of the variable services and of the
  // dialogs runs whenever their start was called, failed or not, and undoes
  // what that start did.
  void (*release_screen)();
  void (*end_dialogs)();
  void (*end_variable_services)();
  void (*end_macro_interface)();
};

// The hooks in use; starts with the defaults.
SubsystemHooks& ActiveSubsystemHooks();
// The defaults, for putting back after a test.
SubsystemHooks DefaultSubsystemHooks();

}  // namespace qved
