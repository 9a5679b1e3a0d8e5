// Keyboard setters whose values depend on the run: start-up (RunState 1)
// against a user's change, a first run (no user profile) against a later
// one, /G, and what the keyboard agrees to.
#include <gtest/gtest.h>

#include <string>

#include "platform/dps.hh"
#include "sysvar_test_support.hh"

namespace qved::test {
namespace {

using SysvarKeyboardTest = SysvarTest;

void Running() {
  SetRunState(RunState::kRunning);
}

TEST_F(SysvarKeyboardTest, RateSwitchAtStartUpAndLater) {
  const struct {
    bool starting;
    bool user_profile;
    bool no_timing;
    KeybdCode keyboard;
    const char* input;
    const char* stored;
    bool on;     // the switch for this run
    bool asked;  // the rate was handed to the keyboard
  } cases[] = {
      // Start-up with a user profile: only Y tries the rate.
      {true, true, false, KEYBD_OK, "y", "Y", true, true},
      {true, true, false, KEYBD_OK, "x", "N", false, false},
      {true, true, false, KEYBD_OK, "", "N", false, false},
      // A first run: anything but N tries it.
      {true, false, false, KEYBD_OK, "x", "Y", true, true},
      {true, false, false, KEYBD_OK, "", "Y", true, true},
      {true, false, false, KEYBD_OK, "n", "N", false, false},
      // Issue 10: a keyboard that refuses and /G turn the switch off for
      // this run; the stored setting survives.
      {true, false, false, KEYBD_SYSERR, "Y", "Y", false, true},
      {true, false, true, KEYBD_OK, "Y", "Y", false, false},
      {true, true, true, KEYBD_OK, "Y", "Y", false, false},
      // After start-up the start-up rules no longer apply.
      {false, true, true, KEYBD_OK, "x", "Y", true, true},
      {false, true, false, KEYBD_OK, "N", "N", false, false},
      {false, true, false, KEYBD_SYSERR, "Y", "N", false, true},
  };
  for (const auto& c : cases) {
    ResetRunStateForTesting();
    StartProfile(c.user_profile);
    if (!c.starting) Running();
    SysvarStart().no_timing = c.no_timing;
    FakeKeyboard::Install();
    FakeKeyboard::Get().typematic_rc = c.keyboard;
    Sysvars().typematic_rate = 7;
    Sysvars().typematic_delay = 2;
    ClearDeferredWork(0xFF);
    const std::string label = std::string(c.starting ? "start-up" : "running") +
                              (c.user_profile ? ", profile" : ", first run") +
                              (c.no_timing ? ", /G" : "") + ", value '" + c.input + "'";
    EXPECT_EQ(Put(35, c.input, "ZKRATESW"), c.stored) << label;
    EXPECT_EQ(Sysvars().keyboard_rate_switch, c.on) << label;
    EXPECT_TRUE(DeferredWorkPending(kDeferKeyboardRate)) << label;
    if (c.asked) {
      ASSERT_EQ(FakeKeyboard::Get().rates.size(), 1u) << label;
      EXPECT_EQ(FakeKeyboard::Get().rates[0], std::make_pair(uint16_t{7}, uint16_t{2})) << label;
    } else {
      EXPECT_TRUE(FakeKeyboard::Get().rates.empty()) << label;
    }
  }
}

TEST_F(SysvarKeyboardTest, KeyboardKindExaminesTheKeyboard) {
  const struct {
    bool old_system;
    bool starting;
    bool user_profile;
    bool no_timing;
    const char* input;
    bool examined;
  } cases[] = {
      // Here the keyboard is always examined.
      {false, false, true, false, "0", true},
      {false, true, true, true, "7", true},
      // On the old system only when asked for, or on a first run.
      {true, false, true, false, "0", false},
      {true, false, true, false, "1", true},
      {true, false, true, false, "2", true},
      {true, false, false, false, "3", false},
      {true, true, false, false, "3", true},
      {true, true, true, false, "3", false},
      {true, true, false, true, "3", false},
      {true, true, false, false, "abc", true},
  };
  for (const auto& c : cases) {
    ResetRunStateForTesting();
    StartProfile(c.user_profile);
    if (!c.starting) Running();
    SysvarStart().running_under_dos = c.old_system;
    SysvarStart().no_timing = c.no_timing;
    FakeKeyboard::Install();
    FakeKeyboard::Get().enhanced_answer = 2;
    const std::string label = std::string(c.old_system ? "old system, " : "") +
                              (c.starting ? "start-up" : "running") +
                              (c.user_profile ? ", profile" : ", first run") +
                              (c.no_timing ? ", /G" : "") + ", value '" + c.input + "'";
    EXPECT_EQ(Put(28, c.input), c.examined ? "2" : "0") << label;
    EXPECT_EQ(FakeKeyboard::Get().examinations, c.examined ? 1 : 0) << label;
  }
  // The largest kind seen is kept.
  EXPECT_EQ(Sysvars().largest_keyboard_kind, 2);
  SysvarStart().running_under_dos = false;
  FakeKeyboard::Get().enhanced_answer = 1;
  EXPECT_EQ(Put(28, "1"), "1");
  EXPECT_EQ(Sysvars().keyboard_kind, 1);
  EXPECT_EQ(Sysvars().largest_keyboard_kind, 2);
}

TEST_F(SysvarKeyboardTest, LoneKeysWriteTheirKeyVariables) {
  Running();
  const struct {
    uint16_t n;
    const char* input;
    const char* stored;
    const char* variable;
    const char* definition;
    uint16_t mask;
  } cases[] = {
      {31, "1", "1", "ZL_ALT_KEY", "PRIMITIVE ENTER", 0x02},
      {32, "2", "2", "ZL_CTRL_KEY", "PRIMITIVE NEWLINE", 0x03},
      {33, "3", "3", "ZR_ALT_KEY", "PRIMITIVE RESET", 0x0B},
      {34, "1", "1", "ZR_CTRL_KEY", "PRIMITIVE ENTER", 0x0F},
      {32, "4", "0", "ZL_CTRL_KEY", "", 0x0E},
      {31, "x", "0", "ZL_ALT_KEY", "", 0x0C},
      {34, "9", "0", "ZR_CTRL_KEY", "", 0x08},
  };
  for (const auto& c : cases) {
    StoreIn(profile_, c.variable, "before");
    EXPECT_EQ(Put(c.n, c.input), c.stored) << c.n << " " << c.input;
    EXPECT_EQ(ValueIn(profile_, c.variable), c.definition) << c.n << " " << c.input;
    EXPECT_EQ(Sysvars().lone_key_mask, c.mask) << c.n << " " << c.input;
    EXPECT_EQ(FakeKeyboard::Get().masks.back(), c.mask) << c.n << " " << c.input;
  }
}

TEST_F(SysvarKeyboardTest, RefusedLoneKeyIsSwitchedOff) {
  Running();
  FakeKeyboard::Get().lone_keys_rc = KEYBD_SYSERR;
  StoreIn(profile_, "ZL_CTRL_KEY", "before");
  EXPECT_EQ(Put(32, "2"), "0");
  EXPECT_EQ(ValueIn(profile_, "ZL_CTRL_KEY"), "");
  EXPECT_EQ(Sysvars().lone_key_mask, 0);
}

TEST_F(SysvarKeyboardTest, TheRealKeyboardRefusesLoneKeysAndTheRate) {
  // A terminal cannot report lone Ctrl and Alt taps nor set the rate.
  SysvarKeyboard() = SysvarKeyboardOps{};
  Running();
  EXPECT_EQ(Put(33, "1"), "0");
  EXPECT_EQ(Put(35, "Y"), "N");
}

TEST_F(SysvarKeyboardTest, RightCtrlStartUpRule) {
  const struct {
    bool user_profile;
    bool no_timing;
    uint16_t largest_kind;
    bool version_10_30;
    const char* input;
    const char* stored;
  } cases[] = {
      {false, false, 1, false, "9", "1"},  // first run, enhanced keyboard: ENTER
      {false, false, 1, false, "", "1"},
      {false, false, 1, false, "3", "3"},  // 0 to 3 kept
      {false, false, 1, false, "0", "0"},
      {true, false, 1, false, "9", "0"},   // a user profile exists
      {false, false, 0, false, "9", "0"},  // standard keyboard
      {false, false, 1, true, "9", "0"},   // version 10.30
      {false, true, 1, false, "2", "0"},   // /G
  };
  for (const auto& c : cases) {
    ResetRunStateForTesting();
    StartProfile(c.user_profile);
    SysvarStart().no_timing = c.no_timing;
    SysvarStart().dos_version_10_30 = c.version_10_30;
    Sysvars().largest_keyboard_kind = c.largest_kind;
    Sysvars().lone_key_mask = 0;
    EXPECT_EQ(Put(34, c.input), c.stored)
        << (c.user_profile ? "profile" : "first run") << (c.no_timing ? ", /G" : "") << ", kind "
        << c.largest_kind << (c.version_10_30 ? ", 10.30" : "") << ", value '" << c.input << "'";
  }
  // The other lone keys know only /G at start-up.
  ResetRunStateForTesting();
  StartProfile(false);
  SysvarStart().no_timing = false;
  Sysvars().largest_keyboard_kind = 1;
  EXPECT_EQ(Put(31, "9"), "0");
  EXPECT_EQ(Put(31, "2"), "2");
  SysvarStart().no_timing = true;
  EXPECT_EQ(Put(31, "2"), "0");
  // Second display option 0x10 is also kept off by /G during start-up; the
  // stored setting survives (issue 10).
  EXPECT_EQ(Put(43, "Y"), "Y");
  EXPECT_EQ(DpsOptions(1) & 0x10, 0);
  Running();
  EXPECT_EQ(Put(43, "Y"), "Y");
  EXPECT_NE(DpsOptions(1) & 0x10, 0);
}

TEST_F(SysvarKeyboardTest, KeyVariablesWrittenAtStartUpDoNotScheduleTheKeyFile) {
  const VarAttribute key{kVarKey, 0xB800};
  StoreIn(profile_, "ZL_CTRL_KEY", "", key);
  ClearDeferredWork(0xFF);
  EXPECT_EQ(Put(32, "1"), "1");
  EXPECT_EQ(ValueIn(profile_, "ZL_CTRL_KEY"), "PRIMITIVE ENTER");
  EXPECT_EQ(AttributeIn(profile_, "ZL_CTRL_KEY"), key);
  EXPECT_FALSE(DeferredWorkPending(kDeferSaveUserKeys));
  Running();
  EXPECT_EQ(Put(32, "3"), "3");
  EXPECT_EQ(ValueIn(profile_, "ZL_CTRL_KEY"), "PRIMITIVE RESET");
  EXPECT_TRUE(DeferredWorkPending(kDeferSaveUserKeys));
}

}  // namespace
}  // namespace qved::test
