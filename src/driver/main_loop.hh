#pragma once
// The main loop: redraw, read input until an action is complete, run the
// dialog step of the screen area under the cursor, run a pending
// operating-system command, carry out the pending screen action, and do the
// deferred work that settings changes asked for. Every call into the screen,
// the dialogs and the logical screens goes through `MainLoopHooks`, whose
// defaults stand for subsystems that do not exist yet.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "driver/session.hh"

namespace qved {

// What the dialog step asked the main loop to do with the logical screens.
enum class ScreenAction : uint16_t {
  kEndScreen = 1,
  kNone = 2,
  kSplit = 3,
  kSwap = 4,
  kNextScreen = 5,
};

// Reasons of a dialog step.
enum class DialogReason : uint16_t {
  kStart = 1,
  kUserInput = 3,
  kSuspend = 4,
  kReactivate = 5,
  kLeave = 6,
  kReactivateOther = 7,
};

struct MainLoopHooks {
  // Four characters at row 0, column (screen width - 17).
  void (*write_memory_indicator)(const std::string& text);
  void (*redraw_visible_areas)();
  // Shows the active panel and reads input until an action is complete.
  // False when input has ended for good: the loop stops at once.
  bool (*read_input)();
  // Whether the cursor is on the split line.
  bool (*cursor_on_split_line)();
  // Makes the area under the cursor the active one and computes the cursor
  // position relative to it.
  void (*activate_area_under_cursor)();
  // The dialog of the active area (application manager), with a reason.
  void (*run_dialog)(DialogReason reason);
  // Re-queries the cursor after the dialog and saves the area's context.
  void (*save_area_context)();
  // A message left pending for the active area: whether there is one, and
  // showing it.
  bool (*area_message_pending)();
  void (*show_pending_area_message)();
  // Sets message `id` of the message table for the active area; false when
  // it cannot be shown. `show_area_text` shows a plain text instead.
  bool (*show_area_message)(const std::string& id);
  void (*show_area_text)(const std::string& text);
  // The screen marked for re-initialisation, and doing it.
  bool (*screen_marked_for_reinit)();
  void (*reinitialise_screen)();
  // Logical screens. `end_logical_screen` answers whether one remains.
  bool (*end_logical_screen)();
  void (*split_screen)();
  void (*swap_screens)();
  void (*next_logical_screen)();
  void (*beep)(uint16_t frequency, uint16_t duration);
  // Deferred work.
  void (*write_foreground_definitions)();
  void (*write_printer_definitions)();
  void (*save_user_keys)();
  void (*apply_keyboard_rate)();
  void (*redraw_whole_screen)();
  void (*reactivate_logical_screen)();
  // The memory manager's paging counter (no paging here: 0).
  uint32_t (*paging_counter)();
};

MainLoopHooks& ActiveMainLoopHooks();
MainLoopHooks DefaultMainLoopHooks();

// The pending screen action, set to none by every dialog step and changed by
// commands.
ScreenAction PendingScreenAction();
void SetScreenAction(ScreenAction action);

// The memory indicator: four blanks for a paging counter of 0, otherwise the
// counter in three positions filled with "*" on the left, then a blank.
std::string MemoryIndicatorText(uint32_t paging_counter);

// One dialog step of the active area: shows a pending message, clears the
// screen action, runs the dialog, then turns a memory report into a message
// unless one is pending.
void RunDialogStep(DialogReason reason);
// The same around `dialog` instead of the `run_dialog` hook.
void RunDialogStep(DialogReason reason, const std::function<void(DialogReason)>& dialog);

// Runs until the last logical screen ends or input ends.
void MainLoop(Session& session);

}  // namespace qved
