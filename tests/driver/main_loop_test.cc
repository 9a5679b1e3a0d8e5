/*
 * Drives MainLoop through a script of interactions by replacing every hook with a lambda that logs
 * to g_calls, then compares the log with the expected order of indicators, dialogs, actions and
 * deferred work. Each read_input consumes one Step, and the dialog hook applies that step's action
 * and deferred-work bits, so what the log shows is the loop's own handling of them. SetUp saves
 * the active hooks, and TearDown puts them back and clears deferred work and the screen action, so
 * no test sees another's leftovers.
 */
#include "driver/main_loop.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/deferred_work.hh"

namespace qved {
namespace {

// Shared with the hooks, whose lambdas capture nothing; g_step counts the steps read so far, so
// the current step is g_script[g_step - 1].
std::vector<std::string> g_calls;
int g_step = 0;

// One scripted interaction per step: what the dialog asks for.
struct Step {
  bool on_split_line;
  ScreenAction action;
  // Bits passed to RequestDeferredWork when the dialog runs; a step on the split line runs no
  // dialog, so its bits are never requested.
  uint8_t deferred;
};
std::vector<Step> g_script;

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = ActiveMainLoopHooks();
    g_calls.clear();
    g_step = 0;
    ClearDeferredWork(0xFF);
    MainLoopHooks& h = ActiveMainLoopHooks();
    h.write_memory_indicator = [](const std::string& text) { g_calls.push_back("[" + text + "]"); };
    h.redraw_visible_areas = [] {};
    h.read_input = [] {
      // Running out of steps reads as end of input, which stops the loop at once.
      if (g_step >= static_cast<int>(g_script.size())) return false;
      ++g_step;
      return true;
    };
    h.cursor_on_split_line = [] { return g_script[g_step - 1].on_split_line; };
    h.activate_area_under_cursor = [] {};
    h.run_dialog = [](DialogReason reason) {
      g_calls.push_back("dialog " + std::to_string(static_cast<int>(reason)));
      SetScreenAction(g_script[g_step - 1].action);
      RequestDeferredWork(g_script[g_step - 1].deferred);
    };
    h.save_area_context = [] {};
    h.area_message_pending = [] { return false; };
    h.show_area_message = [](const std::string&) { return true; };
    h.screen_marked_for_reinit = [] { return false; };
    h.end_logical_screen = [] {
      g_calls.push_back("end screen");
      return g_step < 3;  // another screen remains until the third step
    };
    h.split_screen = [] { g_calls.push_back("split"); };
    h.swap_screens = [] { g_calls.push_back("swap"); };
    h.next_logical_screen = [] { g_calls.push_back("next"); };
    h.beep = [](uint16_t f, uint16_t d) {
      g_calls.push_back("beep " + std::to_string(f) + " " + std::to_string(d));
    };
    h.write_foreground_definitions = [] { g_calls.push_back("foreground"); };
    h.write_printer_definitions = [] { g_calls.push_back("printer"); };
    h.save_user_keys = [] { g_calls.push_back("keys"); };
    h.apply_keyboard_rate = [] { g_calls.push_back("rate"); };
    h.redraw_whole_screen = [] { g_calls.push_back("redraw"); };
    h.reactivate_logical_screen = [] { g_calls.push_back("layout"); };
    // The indicator is written before each read, so g_step is still 1 when the second one is
    // written: that write shows [**5 ], and every other write shows a blank count.
    h.paging_counter = [] { return static_cast<uint32_t>(g_step == 1 ? 5 : 0); };
  }
  void TearDown() override {
    ActiveMainLoopHooks() = saved_;
    ClearDeferredWork(0xFF);
    SetScreenAction(ScreenAction::kNone);
  }
  MainLoopHooks saved_;
};

TEST_F(MainLoopTest, RunsEachInteractionInOrderUntilTheLastScreenEnds) {
  g_script = {
      {false, ScreenAction::kSplit, kDeferSaveUserKeys | kDeferColoursChanged},
      {true, ScreenAction::kSwap, kDeferScreenLayout},  // split line: no dialog
      {false, static_cast<ScreenAction>(9), kDeferScreenLayout},
      {false, ScreenAction::kEndScreen, kDeferForegroundDefs | kDeferColoursChanged},
      {false, ScreenAction::kNextScreen, 0},  // never reached
  };
  Session session;
  MainLoop(session);
  // clang-format off
  EXPECT_EQ(g_calls, (std::vector<std::string>{
      "[    ]", "dialog 3", "split", "keys", "redraw",  // split, keys saved, colours
      "[**5 ]",                                          // on the split line: no dialog
      "[    ]", "dialog 3", "beep 311 50", "layout",     // unknown action
      "[    ]", "dialog 3", "end screen", "foreground",  // the last screen ends
  }));
  // clang-format on
  // Deferred work not done because the loop stopped stays requested.
  EXPECT_TRUE(DeferredWorkPending(kDeferColoursChanged));
  // Step 4 ended the last screen, so step 5 was never read.
  EXPECT_EQ(g_step, 4);
}

TEST_F(MainLoopTest, EndOfInputStopsAtOnce) {
  g_script = {};
  RequestDeferredWork(kDeferPrinterDefs);
  Session session;
  MainLoop(session);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"[    ]"}));
  EXPECT_TRUE(DeferredWorkPending(kDeferPrinterDefs));
}

}  // namespace
}  // namespace qved
