/*
 * Drives the session. Each pass writes the memory indicator, redraws, reads input, runs one dialog
 * step for the area under the cursor and then the queued operating-system commands, carries out
 * the screen action that step left in g_screen_action, and does the deferred work. Every outside
 * call goes through the MainLoopHooks table, which ActiveMainLoopHooks builds once from
 * FullScreenMainLoopHooks. DefaultMainLoopHooks gives hooks that do nothing or answer false, so a
 * loop on them ends at its first read. RunDialogStep resets the shared screen action, and commands
 * set it through SetScreenAction.
 */
#include "driver/main_loop.hh"

#include "driver/full_screen.hh"

#include "dialog/msg_show.hh"
#include "dialog/variable_file.hh"
#include "driver/keyboard_rate.hh"
#include "driver/memory_reports.hh"
#include "driver/os_command.hh"
#include "session/deferred_work.hh"
#include "session/pending_os_command.hh"

namespace qved {
namespace {

// Set to kNone before each dialog step, so the switch in MainLoop sees only an action asked for
// during that step.
ScreenAction g_screen_action = ScreenAction::kNone;

void Nothing() {}
bool No() {
  return false;
}
void IgnoreText(const std::string&) {}
void IgnoreReason(DialogReason) {}
void NoBeep(uint16_t, uint16_t) {}
uint32_t NoPaging() {
  return 0;
}
bool NoRemainingScreen() {
  return false;
}

}  // namespace

MainLoopHooks DefaultMainLoopHooks() {
  MainLoopHooks hooks;
  hooks.write_memory_indicator = &IgnoreText;
  hooks.redraw_visible_areas = &Nothing;
  hooks.read_input = &No;  // no keyboard yet: input has ended
  hooks.cursor_on_split_line = &No;
  hooks.activate_area_under_cursor = &Nothing;
  hooks.run_dialog = &IgnoreReason;
  hooks.save_area_context = &Nothing;
  hooks.area_message_pending = &MsgPending;
  hooks.show_pending_area_message = &Nothing;
  // Counts as shown only when MsgShowId returns 1; otherwise RunDialogStep shows the fallback text
  // through show_area_text.
  hooks.show_area_message = [](const std::string& id) { return MsgShowId(id) == 1; };
  hooks.show_area_text = [](const std::string& text) {
    (void)MsgSetText(text, std::string_view(), false);
  };
  hooks.screen_marked_for_reinit = &No;
  hooks.reinitialise_screen = &Nothing;
  hooks.end_logical_screen = &NoRemainingScreen;
  hooks.split_screen = &Nothing;
  hooks.swap_screens = &Nothing;
  hooks.next_logical_screen = &Nothing;
  hooks.beep = &NoBeep;
  hooks.write_foreground_definitions = &Nothing;
  hooks.write_printer_definitions = &Nothing;
  hooks.save_user_keys = [] { (void)KeysSave(); };
  hooks.apply_keyboard_rate = &ApplySessionKeyboardRate;
  hooks.redraw_whole_screen = &Nothing;
  hooks.reactivate_logical_screen = &Nothing;
  hooks.paging_counter = &NoPaging;
  return hooks;
}

MainLoopHooks& ActiveMainLoopHooks() {
  // Built on the first call; callers get a reference, so a hook changed here is used by every
  // later call.
  static MainLoopHooks hooks = FullScreenMainLoopHooks();
  return hooks;
}

ScreenAction PendingScreenAction() {
  return g_screen_action;
}
void SetScreenAction(ScreenAction action) {
  g_screen_action = action;
}

std::string MemoryIndicatorText(uint32_t paging_counter) {
  // Example: 0 gives four blanks, 7 gives "**7 ", and 12345 keeps only its last three digits,
  // giving "345 ".
  if (paging_counter == 0) return "    ";
  std::string digits = std::to_string(paging_counter);
  if (digits.size() > 3) digits.erase(0, digits.size() - 3);
  return std::string(3 - digits.size(), '*') + digits + " ";
}

void RunDialogStep(DialogReason reason) {
  RunDialogStep(reason, ActiveMainLoopHooks().run_dialog);
}

void RunDialogStep(DialogReason reason, const std::function<void(DialogReason)>& dialog) {
  const MainLoopHooks& hooks = ActiveMainLoopHooks();
  // A message left pending from earlier is shown first, before anything this step produces.
  if (hooks.area_message_pending()) hooks.show_pending_area_message();
  g_screen_action = ScreenAction::kNone;
  dialog(reason);
  MemoryReports& reports = ActiveAreaMemoryReports();
  // A pending message takes priority: the exhausted and shortage reports are dropped rather than
  // shown later, and the error number is left in place.
  if (hooks.area_message_pending()) {
    reports.exhausted = false;
    reports.shortage = false;
    return;
  }
  if (auto notice = TakeMemoryNotice(reports)) {
    if (!hooks.show_area_message(notice->message_id)) hooks.show_area_text(notice->fallback_text);
  }
}

void MainLoop(Session& session) {
  const MainLoopHooks& hooks = ActiveMainLoopHooks();
  for (;;) {
    hooks.write_memory_indicator(MemoryIndicatorText(hooks.paging_counter()));
    hooks.redraw_visible_areas();
    if (!hooks.read_input()) return;

    bool stop = false;
    // With the cursor on the split line, no dialog runs and no screen action is taken, but the
    // deferred work below still runs.
    if (!hooks.cursor_on_split_line()) {
      hooks.activate_area_under_cursor();
      RunDialogStep(DialogReason::kUserInput);
      hooks.save_area_context();

      while (OsCommandPending()) RunPendingOsCommand(session);
      // Checked after the queued operating-system commands have run and before the screen action
      // is carried out.
      if (hooks.screen_marked_for_reinit()) hooks.reinitialise_screen();
      switch (g_screen_action) {
        case ScreenAction::kEndScreen:
          // Stops only when no logical screen remains; the deferred writes below still happen
          // first.
          stop = !hooks.end_logical_screen();
          break;
        case ScreenAction::kNone:
          break;
        case ScreenAction::kSplit:
          hooks.split_screen();
          break;
        case ScreenAction::kSwap:
          hooks.swap_screens();
          break;
        case ScreenAction::kNextScreen:
          hooks.next_logical_screen();
          break;
        // Any value outside the five known actions only sounds a beep.
        default:
          hooks.beep(311, 50);
          break;
      }
    }

    // Deferred writes run even on the last pass, so definitions and keys are written before the
    // loop returns; each flag is cleared only after its hook has run.
    if (DeferredWorkPending(kDeferForegroundDefs)) {
      hooks.write_foreground_definitions();
      ClearDeferredWork(kDeferForegroundDefs);
    }
    if (DeferredWorkPending(kDeferPrinterDefs)) {
      hooks.write_printer_definitions();
      ClearDeferredWork(kDeferPrinterDefs);
    }
    if (DeferredWorkPending(kDeferSaveUserKeys)) {
      hooks.save_user_keys();
      ClearDeferredWork(kDeferSaveUserKeys);
    }
    if (DeferredWorkPending(kDeferKeyboardRate)) {
      hooks.apply_keyboard_rate();
      ClearDeferredWork(kDeferKeyboardRate);
    }
    // The colour and layout redraws are skipped when stopping, because no logical screen is left
    // to show.
    if (stop) return;
    if (DeferredWorkPending(kDeferColoursChanged)) hooks.redraw_whole_screen();
    if (DeferredWorkPending(kDeferScreenLayout)) hooks.reactivate_logical_screen();
    // Both flags are cleared together, whether or not their hooks ran.
    ClearDeferredWork(kDeferColoursChanged | kDeferScreenLayout);
  }
}

}  // namespace qved
