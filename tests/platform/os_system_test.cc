// The Ctrl+C flag, the abort path, the environment, the drives and the clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "foundation/country_info.hh"
#include "memory/mem_mgr.hh"
#include "platform/os_break.hh"
#include "platform/os_console.hh"
#include "platform/os_country.hh"
#include "platform/os_directories.hh"
#include "platform/os_environment.hh"
#include "platform/os_fixtures/os_scratch_dir.hh"
#include "platform/os_time.hh"

namespace qved {
namespace {

// A press asks the running work to stop; one while the program waits for a
// key, or inside a critical section, is ignored. Only a press that comes a
// while after one that nothing took up asks for the program's end.
TEST(OsBreak, PressesStopWorkAndOnlyAnUnansweredOneEndsTheProgram) {
  constexpr int64_t kLater = kOsAbortAfterMs;
  struct Case {
    const char* what;
    OsBreakState state;
    int64_t now_ms;
    OsBreakPress press;
  };
  // A press during work asks to stop; waiting for a key or a critical section ignores it even with
  // a press pending. A second press less than kOsAbortAfterMs after an unanswered one counts as
  // the same press, one at exactly that distance aborts, and once the work has taken the first
  // press up a later one only asks to stop again.
  const Case cases[] = {
      {"first press during work", {}, 5000, OsBreakPress::kStop},
      {"waiting for a key", {.idle = true}, 5000, OsBreakPress::kIgnored},
      {"waiting for a key, a press pending",
       {.idle = true, .pending = true, .pending_since_ms = 0},
       5000,
       OsBreakPress::kIgnored},
      {"critical section", {.critical = true}, 5000, OsBreakPress::kIgnored},
      {"quick double press",
       {.pending = true, .pending_since_ms = 5000},
       5000 + kLater - 1,
       OsBreakPress::kIgnored},
      {"again, the first one unanswered",
       {.pending = true, .pending_since_ms = 5000},
       5000 + kLater,
       OsBreakPress::kAbort},
      {"again, the work took the first one up",
       {.pending = true, .taken = true, .pending_since_ms = 5000},
       5000 + 10 * kLater,
       OsBreakPress::kStop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OsDecideBreakPress(c.state, c.now_ms), c.press);
  }
}

TEST(OsBreak, TheHandlerIgnoresPressesWhileIdleOrCritical) {
  ASSERT_EQ(OsBreakOn(), kOsOk);
  // Cleared so a press left by earlier tests cannot show through.
  OsClearBreak();
  {
    OsCriticalSection outer;
    // Sections nest: a press is still ignored while both are open.
    OsCriticalSection inner;
    // raise runs the handler before returning, so the flag can be checked right after.
    raise(SIGINT);
    EXPECT_FALSE(OsBreakPending());
  }
  {
    const OsIdleWait idle;
    raise(SIGINT);
    raise(SIGINT);
    EXPECT_FALSE(OsBreakPending());
  }
  // The first press asks to stop and the second, coming at once, is ignored, so the abort flag
  // stays 0.
  raise(SIGINT);
  raise(SIGINT);
  EXPECT_EQ(*OsAbortFlag(), 0) << "a quick double press is one press";
  EXPECT_TRUE(OsBreakPending());
  OsClearBreak();
  EXPECT_FALSE(OsBreakPending());
  EXPECT_EQ(OsBreakOff(), kOsOk);
}

TEST(OsBreak, OffRestoresThePreviousAction) {
  static int previous_calls = 0;
  struct sigaction mine = {}, saved;
  mine.sa_handler = [](int) { ++previous_calls; };
  // A counting handler is installed first and the earlier action saved, so OsBreakOn has an action
  // to replace and OsBreakOff one to restore.
  sigaction(SIGINT, &mine, &saved);
  ASSERT_EQ(OsBreakOn(), kOsOk);
  raise(SIGINT);
  EXPECT_EQ(previous_calls, 0);
  ASSERT_EQ(OsBreakOff(), kOsOk);
  raise(SIGINT);
  EXPECT_EQ(previous_calls, 1);
  OsClearBreak();
  // Puts back whatever SIGINT action was in place before this test.
  sigaction(SIGINT, &saved, nullptr);
}

// A search or a file load tests the flag itself: inside one, Ctrl+C does not
// end the program at a lock, and the press is used up when it ends. Outside,
// a press alone ends nothing; pressed again after a while with nothing having
// taken the first up, the next lock ends the program.
TEST(OsBreak, OnlyTheDeliberateAbortEndsTheProgramAtALock) {
  static int aborts = 0;
  aborts = 0;
  ASSERT_EQ(MemInit(nullptr), MEM_OK);
  ASSERT_EQ(OsBreakOn(), kOsOk);
  OsClearBreak();
  // With the hook set, an abort at a lock is counted through it, so the test can observe it.
  MemSetAbortHook(OsAbortFlag(), [] { ++aborts; });
  const uint16_t sp = MemCreateSp(4096, 65536, 0, 18);
  const MemHandle h = MemAlloc(sp, 8);
  ASSERT_NE(h, kNullHandle);
  {
    OsInterruptibleOperation outer;
    {
      OsInterruptibleOperation inner;
      raise(SIGINT);
      // Inside an interruptible operation a lock goes on despite the press.
      EXPECT_NE(MemLock(h), nullptr);
      EXPECT_EQ(MemUnlock(h), MEM_OK);
    }
    // The inner one ended inside the outer: the outer still sees the press.
    EXPECT_TRUE(OsBreakPending());
    EXPECT_NE(MemLock(h), nullptr);
    EXPECT_EQ(MemUnlock(h), MEM_OK);
  }
  EXPECT_EQ(aborts, 0);
  // Ending the outer operation used the press up.
  EXPECT_FALSE(OsBreakPending());
  raise(SIGINT);
  EXPECT_NE(MemLock(h), nullptr);
  EXPECT_EQ(MemUnlock(h), MEM_OK);
  EXPECT_EQ(aborts, 0);
  // Waits past kOsAbortAfterMs, with a 50 ms margin, so the next press counts as a second,
  // unanswered one.
  std::this_thread::sleep_for(std::chrono::milliseconds(kOsAbortAfterMs + 50));
  raise(SIGINT);
  (void)MemLock(h);
  // The lock above saw the abort flag and called the hook once.
  EXPECT_EQ(aborts, 1);
  OsClearBreak();
  // Detached and reset so later tests run with no hook and a fresh memory manager.
  MemSetAbortHook(nullptr, nullptr);
  EXPECT_EQ(OsBreakOff(), kOsOk);
  MemReset();
}

TEST(OsConsole, AbortLineAndExit) {
  char line[40];
  OsAbortText(0x1234ABCD, line);
  // The 32-bit value is printed as two zero-padded groups of four hex digits, upper half before
  // the colon; the 36 characters and NUL fit the 40-byte buffer.
  EXPECT_STREQ(line, "\r\nQorvin VED aborted at 1234:ABCD.\r\n");
  OsAbortText(0, line);
  EXPECT_STREQ(line, "\r\nQorvin VED aborted at 0000:0000.\r\n");
  // Each abort exits with code 1; EXPECT_EXIT runs it in a child process so the test binary
  // survives.
  EXPECT_EXIT(OsAbort(0x00010002), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(OsAbortAtCaller(), ::testing::ExitedWithCode(1), "");
}

TEST(OsEnvironment, ProgramPathVersionMachineAndVariables) {
  EXPECT_EQ(OsProgramPath().substr(OsProgramPath().rfind('/') + 1), "platform_tests");
  // The directory ends with a slash, since appending the bare file name gives the full path back.
  EXPECT_EQ(OsProgramDirectory() + "platform_tests", OsProgramPath());
  EXPECT_EQ(OsVersion().name, "Linux");
  EXPECT_GE(OsVersion().major, 2);
  EXPECT_STREQ(OsMachine().processor, "80686");
  EXPECT_STREQ(OsMachine().coprocessor, "80687");
  EXPECT_EQ(OsMachine().model, 0);
  EXPECT_STREQ(OsMachine().model_description, "");

  setenv("QVED_TEST_VALUE", "x=y", 1);
  ASSERT_NE(OsGetEnv("QVED_TEST_VALUE"), nullptr);
  EXPECT_STREQ(OsGetEnv("QVED_TEST_VALUE"), "x=y");
  // The name must match exactly: a prefix, another case, a name running into the "=" or an empty
  // name all find nothing.
  EXPECT_EQ(OsGetEnv("QVED_TEST_VAL"), nullptr);
  EXPECT_EQ(OsGetEnv("qved_test_value"), nullptr);
  EXPECT_EQ(OsGetEnv("QVED_TEST_VALUE=x"), nullptr);
  EXPECT_EQ(OsGetEnv(""), nullptr);
  unsetenv("QVED_TEST_VALUE");
}

TEST(OsEnvironment, StartupSetsTheCountryDefaults) {
  CountryInfo other;
  other.thousands_separator = '.';
  other.date_order = 1;
  // Non-default values set first show that startup overwrites the country data rather than keeping
  // it.
  SetCurrentCountryInfo(other);
  ASSERT_EQ(OsStartup(), kOsOk);
  const CountryInfo& info = CurrentCountryInfo();
  EXPECT_EQ(info.thousands_separator, ',');
  EXPECT_EQ(info.decimal_separator, '.');
  EXPECT_EQ(info.date_separator, '/');
  EXPECT_EQ(info.time_separator, ':');
  EXPECT_EQ(info.date_order, 2);
  EXPECT_TRUE(info.clock_24_hour());
  EXPECT_EQ(info.country, 1);
  EXPECT_EQ(info.code_page, 437);
}

TEST(OsDirectories, OneDriveAndTheCurrentDirectory) {
  // There is one drive, number 3; selecting drive 4 succeeds but changes nothing, while 0 and 27
  // are refused.
  EXPECT_EQ(OsCurDisk(), 3);
  EXPECT_EQ(OsSelectDisk(4), kOsOk);
  EXPECT_EQ(OsCurDisk(), 3);
  EXPECT_EQ(OsSelectDisk(27), kOsErrInvalidDrive);
  EXPECT_EQ(OsSelectDisk(0), kOsErrInvalidDrive);

  CvsBuffer<1024> before;
  ASSERT_EQ(OsCurDir(0, before), kOsOk);
  testing::ScratchDir dir;
  ASSERT_EQ(OsChDir(dir.path()), kOsOk);
  CvsBuffer<1024> now;
  ASSERT_EQ(OsCurDir(3, now), kOsOk);
  char real[4096];
  // Compared with the resolved path because the scratch directory may be reached through a
  // symbolic link, such as a linked TMPDIR.
  ASSERT_NE(realpath(dir.path().c_str(), real), nullptr);
  EXPECT_EQ(now->view(), real);
  CvsBuffer<4> small;
  // A buffer too small for the directory gives an overflow and is left empty.
  EXPECT_EQ(OsCurDir(0, small), kOsErrBufferOverflow);
  EXPECT_EQ(small->length, 0);
  EXPECT_EQ(OsChDir(dir / "missing"), kOsErrPathNotFound);
  EXPECT_EQ(OsCurDir(30, now), kOsErrInvalidDrive);

  CvsBuffer<32> type;
  EXPECT_EQ(OsFsAttach(0, type), kOsOk);
  EXPECT_GT(type->length, 0);
  OsFsAllocation allocation;
  ASSERT_EQ(OsFsInfo(0, &allocation), kOsOk);
  EXPECT_EQ(allocation.bytes_per_sector, 512);
  EXPECT_GT(allocation.units, 0u);
  EXPECT_LE(allocation.units_available, allocation.units);
  // The old directory is restored before the scratch directory is removed at the end of the scope.
  ASSERT_EQ(OsChDir(before->view()), kOsOk);
}

TEST(OsTime, DateTimeIsTheLocalClock) {
  time_t before = time(nullptr);
  OsDateTime now;
  OsGetDateTime(&now);
  struct tm local;
  localtime_r(&before, &local);
  EXPECT_EQ(now.year, local.tm_year + 1900);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  // The zone is in minutes west of UTC: at UTC+2, tm_gmtoff is 7200 and the expected value is
  // -120.
  EXPECT_EQ(now.timezone, -local.tm_gmtoff / 60);
  EXPECT_LT(now.hundredths, 100);
  EXPECT_LE(now.weekday, 6);
}

TEST(OsTime, BeepRingsOnlyWhenSoundIsOnAndTheFrequencyIsAudible) {
  static int rings = 0;
  OsTerminalHooks hooks;
  hooks.bell = [] { ++rings; };
  OsSetTerminalHooks(hooks);
  struct Case {
    bool sound;
    uint16_t frequency;
    int rings;
  };
  // The bell rings only from 37 through 32767 and only with sound on; 36 and 32768 are the first
  // values outside on each side.
  const Case cases[] = {{true, 440, 1},   {true, 36, 0},    {true, 37, 1},
                        {true, 32767, 1}, {true, 32768, 0}, {false, 440, 0}};
  for (const Case& c : cases) {
    rings = 0;
    OsSetSound(c.sound);
    OsBeep(c.frequency, 100);
    EXPECT_EQ(rings, c.rings) << c.frequency << (c.sound ? " on" : " off");
  }
  // Sound is turned back on and the hooks cleared so later tests are not affected.
  OsSetSound(true);
  OsSetTerminalHooks(OsTerminalHooks{});
}

}  // namespace
}  // namespace qved
