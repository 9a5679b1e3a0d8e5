// The main routine's order of start-up and shutdown steps, watched through
// recording hooks, for the orderly path and each way out.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "dialog/sysvar_settings.hh"
#include "driver/main_loop.hh"
#include "driver/startup.hh"
#include "driver/subsystem_hooks.hh"
#include "memory/mem_mgr.hh"
#include "platform/os_break.hh"
#include "session/run_state.hh"
#include "support/library_builder.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

// Each recording hook appends its fixed label here, so a test compares a run's whole sequence of
// steps with one vector; SetUp empties it, and tests that run the editor twice empty it between
// runs.
std::vector<std::string> g_calls;
// What the matching recording hooks return; SetUp sets all four back to true, and a test sets one
// to false to take that way out of the start-up.
bool g_variables_ok = true;
bool g_dialogs_ok = true;
bool g_screen_ok = true;
bool g_screen_size_ok = true;
// Copied from SysvarStart() inside the start_variable_services hook, so a test sees the facts the
// variable services had at the moment they started.
SysvarStartInfo g_facts_at_variables_start;

// Builds a hook set in which each step only records its label and reports success through the
// flags above; install_colour_table is null, and no label for it appears in any expected sequence.
SubsystemHooks RecordingHooks() {
  SubsystemHooks h;
  h.time_processor = [] { g_calls.push_back("time"); };
  h.keyboard_binary_mode = [] { g_calls.push_back("keyboard binary"); };
  h.keyboard_normal_mode = [] { g_calls.push_back("keyboard normal"); };
  h.query_screen_size = [] {
    g_calls.push_back("screen size");
    return g_screen_size_ok;
  };
  h.set_macro_startup_flag = [] { g_calls.push_back("macro flag"); };
  h.start_variable_services = [] {
    g_calls.push_back("start variables");
    g_facts_at_variables_start = SysvarStart();
    return g_variables_ok;
  };
  h.start_dialogs = [] {
    g_calls.push_back("start dialogs");
    return g_dialogs_ok;
  };
  h.apply_keyboard_rate = [] { g_calls.push_back("keyboard rate"); };
  h.query_screen_mode = [] { g_calls.push_back("screen mode"); };
  h.install_colour_table = nullptr;
  h.restore_keyboard_rate = [] { g_calls.push_back("restore keyboard rate"); };
  h.set_up_screen = [] {
    g_calls.push_back("set up screen");
    return g_screen_ok;
  };
  h.start_logical_screens = [] {
    g_calls.push_back("logical screens");
    return true;
  };
  h.release_screen = [] { g_calls.push_back("release screen"); };
  h.end_dialogs = [] { g_calls.push_back("end dialogs"); };
  h.end_variable_services = [] { g_calls.push_back("end variables"); };
  h.end_macro_interface = [] { g_calls.push_back("end macros"); };
  return h;
}

// Runs RunEditor with recording hooks in place of the real subsystems and with an empty panel
// library, so only the order and choice of steps is under test.
class StartupOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write("QPANEL12.PDS", testing::LibraryBytes({}));
    // Both paths name the temporary folder, so the library lookup finds the empty library written
    // above.
    setenv("QVEDPATH", (folder_.path() + ";" + folder_.path()).c_str(), 1);
    unsetenv("QVEDOPT");
    MemReset();
    ResetRunStateForTesting();
    CurrentSession() = Session{};
    // The active hooks are saved before being replaced; TearDown restores both sets, so later
    // tests see the real hooks again.
    saved_hooks_ = ActiveSubsystemHooks();
    ActiveSubsystemHooks() = RecordingHooks();
    saved_loop_ = ActiveMainLoopHooks();
    // Returning false on the first read leaves exactly one "main loop" entry in the orderly
    // sequence.
    ActiveMainLoopHooks().read_input = [] {
      g_calls.push_back("main loop");
      return false;
    };
    g_calls.clear();
    g_variables_ok = g_dialogs_ok = g_screen_ok = g_screen_size_ok = true;
    SysvarResetForTesting();
  }
  void TearDown() override {
    ActiveSubsystemHooks() = saved_hooks_;
    ActiveMainLoopHooks() = saved_loop_;
    unsetenv("QVEDPATH");
    SysvarResetForTesting();
    CurrentSession() = Session{};
    ResetRunStateForTesting();
    MemReset();
  }
  // Checks on every way out that the run ends in kEnding and that the session holds nothing still
  // started: no memory, no break handler, no screen and no open first library.
  int Run(std::vector<const char*> arguments) {
    const int code = RunEditor(arguments);
    EXPECT_EQ(CurrentRunState(), RunState::kEnding);
    const Session& session = CurrentSession();
    EXPECT_FALSE(session.memory_started || session.break_installed || session.screen_up ||
                 session.libraries.first != nullptr);
    return code;
  }

  testing::TempFolder folder_;
  SubsystemHooks saved_hooks_;
  MainLoopHooks saved_loop_;
};

using Calls = std::vector<std::string>;

// The shutdown's steps follow the single "main loop" entry: the keyboard rate is restored before
// the keyboard mode, the screen is released before the dialogs and variables end, and the macro
// interface ends last.
TEST_F(StartupOrderTest, TheOrderlyPathRunsTheMainLoopAndUndoesEverything) {
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(g_calls,
            (Calls{"time", "keyboard binary", "screen size", "macro flag", "start variables",
                   "start dialogs", "keyboard rate", "screen mode", "set up screen",
                   "logical screens", "main loop", "restore keyboard rate", "keyboard normal",
                   "release screen", "end dialogs", "end variables", "end macros"}));
}

// Only the first recorded step is checked: with /G the run begins at the keyboard mode, with no
// "time" entry.
TEST_F(StartupOrderTest, NoTimingSkipsOnlyTheProcessorTiming) {
  EXPECT_EQ(Run({"/G"}), 0);
  ASSERT_FALSE(g_calls.empty());
  EXPECT_EQ(g_calls.front(), "keyboard binary");
}

// With the screen not set up, the logical screens, the main loop and "release screen" are skipped,
// yet the keyboard rate and every service started before are still undone, and the code is 1.
TEST_F(StartupOrderTest, AScreenThatCannotBeSetUpSkipsTheMainLoop) {
  g_screen_ok = false;
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(g_calls, (Calls{"time", "keyboard binary", "screen size", "macro flag",
                            "start variables", "start dialogs", "keyboard rate", "screen mode",
                            "set up screen", "restore keyboard rate", "keyboard normal",
                            "end dialogs", "end variables", "end macros"}));
}

// A failed dialog start skips the keyboard rate and the screen, but "end dialogs" is still
// recorded; a failed variable start then skips the dialogs entirely.
TEST_F(StartupOrderTest, AFailedDialogStartEndsInOrderWithoutTheKeyboardRate) {
  g_dialogs_ok = false;
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(g_calls, (Calls{"time", "keyboard binary", "screen size", "macro flag",
                            "start variables", "start dialogs", "keyboard normal", "end dialogs",
                            "end variables", "end macros"}));

  g_calls.clear();
  g_variables_ok = false;
  // The second run needs a fresh session; g_dialogs_ok stays false, but the dialogs are never
  // reached.
  CurrentSession() = Session{};
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(g_calls, (Calls{"time", "keyboard binary", "screen size", "macro flag",
                            "start variables", "keyboard normal", "end variables", "end macros"}));
}

// Both /? (code 0) and a missing library (code 1) end after the keyboard mode is set and undone,
// before the screen size is asked.
TEST_F(StartupOrderTest, HelpAndAMissingLibraryEndBeforePhaseEleven) {
  EXPECT_EQ(Run({"/?"}), 0);
  EXPECT_EQ(g_calls, (Calls{"time", "keyboard binary", "keyboard normal"}));

  g_calls.clear();
  CurrentSession() = Session{};
  // Both paths name this folder, so with the library removed neither path finds it.
  std::remove((folder_.path() + "/QPANEL12.PDS").c_str());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            folder_.path() + "/QPANEL12.PDS:  File not found\n");
  EXPECT_EQ(g_calls, (Calls{"time", "keyboard binary", "keyboard normal"}));
}

// A too-small screen ends before the macro flag is set, so neither the services nor "end macros"
// appear.
TEST_F(StartupOrderTest, ATooSmallScreenEndsTheStartAfterPhaseTwelve) {
  g_screen_size_ok = false;
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(g_calls, (Calls{"time", "keyboard binary", "screen size", "keyboard normal"}));
}

// The system variables' getters and setters see the run's facts before the
// profile loads: /G, the memory class, both paths, the measured clock.
TEST_F(StartupOrderTest, StartFactsReachTheVariableServicesBeforeTheyStart) {
  // A known clock, 2400, set by the timing step must appear in the facts copied when the variables
  // start.
  ActiveSubsystemHooks().time_processor = [] { CurrentSession().processor_mhz = 2400; };
  const std::string other = folder_.MakeDirectory("other") + "/";
  // A different path #2 lets the two paths be told apart; path #1 is expected with a "/" added to
  // the folder as given.
  setenv("QVEDPATH", (folder_.path() + ";" + other).c_str(), 1);
  EXPECT_EQ(Run({}), 0);
  EXPECT_FALSE(g_facts_at_variables_start.no_timing);
  EXPECT_EQ(g_facts_at_variables_start.memory_class, 4);
  EXPECT_EQ(g_facts_at_variables_start.path1, folder_.path() + "/");
  EXPECT_EQ(g_facts_at_variables_start.path2, other);
  EXPECT_EQ(g_facts_at_variables_start.processor_mhz, 2400);

  CurrentSession() = Session{};
  // With /G the timing hook is never called, so the facts show no_timing and a clock of 0.
  EXPECT_EQ(Run({"/G"}), 0);
  EXPECT_TRUE(g_facts_at_variables_start.no_timing);
  EXPECT_EQ(g_facts_at_variables_start.processor_mhz, 0);
}

}  // namespace
}  // namespace qved

namespace qved {
namespace {

// Issue 10: Ctrl+C reaches the memory manager's abort path once the break
// handler is in place. A press alone ends nothing; pressed again a while
// later with nothing having taken the first up (a program that no longer
// answers), the next lock ends the program with the abort line.
using StartupAbortDeathTest = StartupOrderTest;

// Threadsafe style re-executes the test binary, so the child runs the whole editor; the expected
// exit code 1 and the stderr line together prove the first press ended nothing and the second did.
TEST_F(StartupAbortDeathTest, AnUnansweredSecondCtrlCEndsTheProgramAtTheNextLock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ActiveSubsystemHooks().start_dialogs = [] {
    const MemHandle block = MemAlloc(CurrentSession().session_subpool, 16);
    std::raise(SIGINT);
    // If the first lock fails, the run ends without the stderr line and the death test fails.
    if (MemLock(block) == nullptr) return false;
    (void)MemUnlock(block);
    std::fputs("one press ended nothing\n", stderr);
    // Waiting longer than kOsAbortAfterMs makes the second press count as one a while later with
    // the first still untaken.
    std::this_thread::sleep_for(std::chrono::milliseconds(kOsAbortAfterMs + 50));
    std::raise(SIGINT);
    (void)MemLock(block);
    return true;
  };
  EXPECT_EXIT(RunEditor({}), ::testing::ExitedWithCode(1), "one press ended nothing");
}

}  // namespace
}  // namespace qved
