// The subsystems the start-up, the main loop and the shutdown call through
// their default hooks: the processor timing, the keyboard rate, the
// terminal size check and the macro interface.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dialog/pool.hh"
#include "dialog/sysvar_settings.hh"
#include "dialog/var_access.hh"
#include "driver/keyboard_rate.hh"
#include "driver/main_loop.hh"
#include "driver/processor_timing.hh"
#include "driver/screen_size.hh"
#include "driver/startup.hh"
#include "driver/subsystem_hooks.hh"
#include "macros/host_environments.hh"
#include "macros/rexx_run.hh"
#include "macros/rexx_source.hh"
#include "memory/mem_mgr.hh"
#include "session/deferred_work.hh"
#include "session/run_state.hh"
#include "support/library_builder.hh"
#include "support/temp_folder.hh"

namespace qved {
namespace {

TEST(ProcessorTiming, ClockIsLoopPassesPerMicrosecond) {
  const struct {
    uint64_t passes, nanoseconds;
    uint16_t mhz;
  } cases[] = {
      {100000, 40000, 2500},  // 2.5 passes a nanosecond
      {100000, 3000000, 33},  // 33.3 rounds down
      {100000, 2985000, 34},  // 33.5 rounds up
      {100000, 0, 0},         // nothing measured
      {0, 1000, 0},           //
      {100000, 1, 0xFFFF},    // beyond the field: the largest value
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClockFromLoopTiming(c.passes, c.nanoseconds), c.mhz)
        << c.passes << " passes in " << c.nanoseconds << " ns";
  }
}

TEST(ProcessorTiming, MeasuresAPlausibleClockIntoTheSession) {
  CurrentSession() = Session{};
  TimeProcessor();
  // Any processor this runs on: between 100 MHz and 10 GHz.
  EXPECT_GE(CurrentSession().processor_mhz, 100);
  EXPECT_LE(CurrentSession().processor_mhz, 10000);
  CurrentSession() = Session{};
}

struct RateCall {
  uint16_t rate, delay;
  bool operator==(const RateCall&) const = default;
};
std::vector<RateCall> g_rate_calls;
KeybdCode g_rate_answer = KEYBD_OK;

class KeyboardRateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SysvarResetForTesting();
    g_rate_calls.clear();
    g_rate_answer = KEYBD_OK;
    SysvarKeyboard().set_typematic = [](uint16_t rate, uint16_t delay) {
      g_rate_calls.push_back({rate, delay});
      return g_rate_answer;
    };
    SysvarSettings& s = Sysvars();
    s.typematic_rate = 20;
    s.typematic_delay = 1;
    s.exit_typematic_rate = 5;
    s.exit_typematic_delay = 3;
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    profile_ = PoolCreate(PoolKind::kProfile);
    ASSERT_NE(profile_, kNullHandle);
    SetCurrentPool(PoolKind::kProfile, profile_);
  }
  void TearDown() override {
    SetCurrentPool(PoolKind::kProfile, kNullHandle);
    PoolDestroy(profile_);
    MemReset();
    SysvarResetForTesting();
    ClearDeferredWork(0xFF);
  }
  static std::string Switch() {
    CvsBuffer<8> value;
    return VarGetText("ZKRATESW", value) ? std::string(value->view()) : "(none)";
  }
  TreeHandle profile_ = kNullHandle;
};

TEST_F(KeyboardRateTest, SessionValuesGoToTheKeyboardOnlyWhileTheSwitchIsOn) {
  const struct {
    bool running;
    bool switch_on;
    KeybdCode answer;
    std::vector<RateCall> calls;
    bool switch_after;
    std::string variable_after;
  } cases[] = {
      {true, false, KEYBD_OK, {}, false, "(none)"},
      {true, true, KEYBD_OK, {{20, 1}}, true, "(none)"},
      // A terminal cannot set the rate: nothing more, the user's choice stays.
      {true, true, KEYBD_SYSERR, {{20, 1}}, true, "(none)"},
      // Any other refusal turns the switch off through its variable.
      {true, true, KEYBD_NOTINIT, {{20, 1}}, false, "N"},
      // At start-up (phase 34) only for this run: the stored setting stays.
      {false, true, KEYBD_NOTINIT, {{20, 1}}, false, "(none)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "running " << c.running << " switch " << c.switch_on << " answer " << c.answer);
    ResetRunStateForTesting();
    if (c.running) SetRunState(RunState::kRunning);
    g_rate_calls.clear();
    // A fresh profile pool: no ZKRATESW yet.
    SetCurrentPool(PoolKind::kProfile, kNullHandle);
    PoolDestroy(profile_);
    profile_ = PoolCreate(PoolKind::kProfile);
    SetCurrentPool(PoolKind::kProfile, profile_);
    Sysvars().keyboard_rate_switch = c.switch_on;
    g_rate_answer = c.answer;
    ApplySessionKeyboardRate();
    EXPECT_EQ(g_rate_calls, c.calls);
    EXPECT_EQ(Sysvars().keyboard_rate_switch, c.switch_after);
    EXPECT_EQ(Switch(), c.variable_after);
  }
}

TEST_F(KeyboardRateTest, ExitValuesAreAppliedAtTheEndAndARefusalChangesNothing) {
  ApplyExitKeyboardRate();
  EXPECT_TRUE(g_rate_calls.empty());

  Sysvars().keyboard_rate_switch = true;
  for (KeybdCode answer : {KEYBD_OK, KEYBD_SYSERR, KEYBD_NOTINIT}) {
    g_rate_calls.clear();
    g_rate_answer = answer;
    ApplyExitKeyboardRate();
    EXPECT_EQ(g_rate_calls, (std::vector<RateCall>{{5, 3}})) << answer;
    EXPECT_TRUE(Sysvars().keyboard_rate_switch);
    EXPECT_EQ(Switch(), "(none)");
  }
}

TEST_F(KeyboardRateTest, TheMainLoopAppliesAChangedRateAsDeferredWork) {
  const MainLoopHooks saved = ActiveMainLoopHooks();
  ActiveMainLoopHooks() = DefaultMainLoopHooks();
  static int reads;
  reads = 0;
  ActiveMainLoopHooks().read_input = [] { return ++reads == 1; };
  ActiveMainLoopHooks().run_dialog = [](DialogReason) {
    // A setting changed the rate during the interaction.
    Sysvars().typematic_rate = 7;
    RequestDeferredWork(kDeferKeyboardRate);
  };
  Sysvars().keyboard_rate_switch = true;
  MainLoop(CurrentSession());
  ActiveMainLoopHooks() = saved;
  EXPECT_EQ(g_rate_calls, (std::vector<RateCall>{{7, 1}}));
  EXPECT_FALSE(DeferredWorkPending(kDeferKeyboardRate));
}

// A pseudo-terminal of a chosen size stands for the user's terminal.
class Pty {
 public:
  Pty(uint16_t rows, uint16_t cols) {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = cols;
    EXPECT_EQ(openpty(&controller_, &terminal_, nullptr, nullptr, &size), 0);
  }
  ~Pty() {
    close(controller_);
    close(terminal_);
  }
  int terminal() const { return terminal_; }

 private:
  int controller_ = -1, terminal_ = -1;
};

TEST(ScreenSize, ATerminalReportsItsSizeAndTheSmallestUsableIs80By4) {
  const struct {
    uint16_t rows, cols;
    bool usable;
  } cases[] = {{24, 80, true}, {4, 80, true}, {3, 80, false}, {50, 79, false}, {60, 200, true}};
  for (const auto& c : cases) {
    Pty pty(c.rows, c.cols);
    const std::optional<VideoMode> mode = TerminalSizeOf(pty.terminal());
    ASSERT_TRUE(mode.has_value());
    EXPECT_EQ(mode->rows, c.rows);
    EXPECT_EQ(mode->cols, c.cols);
    EXPECT_EQ(ScreenSizeProblem(*mode).empty(), c.usable) << c.rows << " by " << c.cols;
  }
  // No size to check: a pipe, and a terminal that reports none.
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  EXPECT_FALSE(TerminalSizeOf(pipe_ends[1]).has_value());
  close(pipe_ends[0]);
  close(pipe_ends[1]);
  Pty sizeless(0, 0);
  EXPECT_FALSE(TerminalSizeOf(sizeless.terminal()).has_value());
}

// A whole run with the macro interface's default hooks: the environments
// exist while the main loop runs, a program that is a member of the panel
// library is found and reaches ISPEXEC, and the shutdown drops them.
std::vector<std::string> g_program_output;
bool g_registered_in_loop = false;
int g_program_result = -1;

TEST(MacroWiring, EnvironmentsLiveFromTheDialogStartToTheShutdown) {
  testing::TempFolder folder;
  folder.Write("QPANEL12.PDS",
               testing::LibraryBytes({{"HELLO.REX", "address ispexec 'NOSUCH'\nsay 'rc' rc\n"}}));
  setenv("QVEDPATH", (folder.path() + ";" + folder.path()).c_str(), 1);
  unsetenv("QVEDOPT");
  MemReset();
  ResetRunStateForTesting();
  CurrentSession() = Session{};
  SysvarResetForTesting();
  const SubsystemHooks saved_hooks = ActiveSubsystemHooks();
  const MainLoopHooks saved_loop = ActiveMainLoopHooks();
  SubsystemHooks& hooks = ActiveSubsystemHooks();
  hooks = DefaultSubsystemHooks();
  hooks.time_processor = [] {};
  hooks.query_screen_size = [] { return true; };
  hooks.set_up_screen = [] { return true; };
  hooks.start_logical_screens = [] { return true; };
  g_program_output.clear();
  g_registered_in_loop = false;
  g_program_result = -1;
  ActiveMainLoopHooks().read_input = [] {
    g_registered_in_loop = HostEnvironmentRegistered("CMD") &&
                           HostEnvironmentRegistered("ISPEXEC") &&
                           HostEnvironmentRegistered("ISREDIT");
    TrexxHooks run_hooks;
    run_hooks.output = [](std::string_view line, void*) { g_program_output.emplace_back(line); };
    const TrexxHooks previous = TrexxSetHooks(run_hooks);
    g_program_result = RunRexx(kRexxExtDialog, "hello", "CMD", "", nullptr);
    (void)TrexxSetHooks(previous);
    return false;
  };

  const int code = RunEditor(std::vector<const char*>{});

  ActiveSubsystemHooks() = saved_hooks;
  ActiveMainLoopHooks() = saved_loop;
  unsetenv("QVEDPATH");
  CurrentSession() = Session{};
  ResetRunStateForTesting();
  SysvarResetForTesting();
  MemReset();

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(g_registered_in_loop);
  EXPECT_EQ(g_program_result, kRexxRan);
  // An unknown dialog service answers 20 (after the interpreter's trace of
  // the failed command).
  ASSERT_FALSE(g_program_output.empty());
  EXPECT_EQ(g_program_output.back(), "rc 20");
  for (const char* name : {"CMD", "ISPEXEC", "ISREDIT"}) {
    EXPECT_FALSE(HostEnvironmentRegistered(name)) << name;
  }
}

}  // namespace
}  // namespace qved
