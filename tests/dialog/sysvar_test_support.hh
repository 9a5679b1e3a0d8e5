#pragma once
// Fixture for the system-variable tests: the variable services of
// var_test_support.hh with the getter and setter runners installed, a
// profile pool made as start-up phase 21 makes it (with or without a user
// profile file), the settings back to their first values, and a keyboard
// whose answers each test chooses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/sysvar_datetime.hh"
#include "dialog/sysvar_run.hh"
#include "dialog/sysvar_settings.hh"
#include "dialog/var_startup.hh"
#include "foundation/country_info.hh"
#include "platform/dps.hh"
#include "platform/os_time.hh"
#include "platform/screen.hh"
#include "var_test_support.hh"

namespace qved::test {

// What the fake keyboard answers and what it was asked.
struct FakeKeyboard {
  KeybdCode lone_keys_rc = KEYBD_OK;
  KeybdCode typematic_rc = KEYBD_OK;
  uint16_t enhanced_answer = 1;
  int examinations = 0;
  std::vector<uint16_t> masks;
  std::vector<std::pair<uint16_t, uint16_t>> rates;  // (rate, delay)

  static FakeKeyboard& Get() {
    static FakeKeyboard keyboard;
    return keyboard;
  }
  static void Install() {
    Get() = FakeKeyboard{};
    SysvarKeyboardOps& ops = SysvarKeyboard();
    ops.test_enhanced = [](KeyRecord*, uint16_t* kind) {
      ++Get().examinations;
      *kind = Get().enhanced_answer;
      return KEYBD_OK;
    };
    ops.set_lone_keys = [](uint16_t mask) {
      Get().masks.push_back(mask);
      return Get().lone_keys_rc;
    };
    ops.set_typematic = [](uint16_t rate, uint16_t delay) {
      Get().rates.emplace_back(rate, delay);
      return Get().typematic_rc;
    };
  }
};

class SysvarTest : public VarTest {
 protected:
  void SetUp() override {
    VarTest::SetUp();
    SysvarResetForTesting();
    SysvarSetClock(nullptr);
    FakeKeyboard::Install();
    DpsSetOptions(0, 0);
    saved_country_ = CurrentCountryInfo();
    SysvarInstall();
    StartProfile(false);
  }
  void TearDown() override {
    // A test that stopped early may leave the display services running.
    while (DpsTerm() == DPS_OK) {
    }
    SetActiveScreen(nullptr);
    SetCurrentCountryInfo(saved_country_);
    SysvarResetForTesting();
    SysvarSetClock(nullptr);
    OsSetSound(true);
    DpsSetOptions(0, 0);
    ResetRunStateForTesting();
    VarTest::TearDown();
  }

  // Start-up phase 21 again, with or without QUPROF12.VP on the path.
  void StartProfile(bool user_profile) {
    PoolDestroy(CurrentPool(PoolKind::kProfile));
    if (user_profile) {
      WriteFile("QUPROF12.VP", "");
    } else {
      std::filesystem::remove(directory_ / "QUPROF12.VP");
    }
    ASSERT_TRUE(VarStartPhase21());
    profile_ = CurrentPool(PoolKind::kProfile);
    ASSERT_EQ(VarUserProfilePresent(), user_profile);
  }

  // Writes `value` through VarPut into a variable bound to setter n and
  // returns what was stored.
  std::string Put(uint16_t n, const std::string& value, const std::string& name = "ZTEST") {
    StoreIn(profile_, name, "", {kVarSetter, n});
    EXPECT_EQ(VarPut(name, value), 1);
    EXPECT_EQ(AttributeIn(profile_, name), (VarAttribute{kVarSetter, n}));
    return ValueIn(profile_, name);
  }

  // Reads a variable bound to getter n through VarGet.
  std::string Read(uint16_t n, const std::string& name = "ZGET") {
    StoreIn(profile_, name, "stale", {kVarGetter, n});
    return Get(name);
  }

  TreeHandle profile_ = kNullHandle;
  CountryInfo saved_country_;
};

}  // namespace qved::test
