// PC key codes for what a terminal can report, and the Keybd component over
// a key script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory/mem_mgr.hh"
#include "platform/headless.hh"
#include "platform/keyboard.hh"
#include "platform/keyboard_codes.hh"

namespace qved::test {
namespace {

// The test masks the record's shift with shift_bits, so extra shift bits are allowed; only the
// listed ones must be present.
struct NameCase {
  const char* name;
  uint16_t code;
  uint16_t shift_bits;  // bits that must be set
};

// The codes the PC BIOS gives for the same keys.
const NameCase kNames[] = {
    {"F1", 0x3B00, 0},
    {"F10", 0x4400, 0},
    {"F11", 0x8500, 0},
    {"F12", 0x8600, 0},
    {"S-F1", 0x5400, kShiftLeft},
    {"S-F12", 0x8800, kShiftLeft},
    {"C-F1", 0x5E00, kShiftCtrl},
    {"C-F12", 0x8A00, kShiftCtrl},
    {"A-F1", 0x6800, kShiftAlt},
    {"A-F12", 0x8C00, kShiftAlt},
    {"Enter", 0x1C0D, 0},
    {"C-Enter", 0x1C0A, kShiftCtrl},
    {"NumEnter", 0xE00D, 0},
    {"Tab", 0x0F09, 0},
    {"Backtab", 0x0F00, kShiftLeft},
    {"S-Tab", 0x0F00, kShiftLeft},
    {"Esc", 0x011B, 0},
    {"BS", 0x0E08, 0},
    {"Home", 0x47E0, 0},
    {"Up", 0x48E0, 0},
    {"PgUp", 0x49E0, 0},
    {"Left", 0x4BE0, 0},
    {"Right", 0x4DE0, 0},
    {"End", 0x4FE0, 0},
    {"Down", 0x50E0, 0},
    {"PgDn", 0x51E0, 0},
    {"Ins", 0x52E0, 0},
    {"Del", 0x53E0, 0},
    {"S-Up", 0x48E0, kShiftLeft},
    {"C-Left", 0x73E0, kShiftCtrl},
    {"C-Right", 0x74E0, kShiftCtrl},
    {"C-Home", 0x77E0, kShiftCtrl},
    {"C-PgUp", 0x84E0, kShiftCtrl},
    {"C-Up", 0x8DE0, kShiftCtrl},
    {"C-Del", 0x93E0, kShiftCtrl},
    {"A-Up", 0x9800, kShiftAlt},
    {"A-Del", 0xA300, kShiftAlt},
    {"C-a", 0x1E01, kShiftCtrl},
    {"C-z", 0x2C1A, kShiftCtrl},
    {"A-x", 0x2D00, kShiftAlt},
    {"A-1", 0x7800, kShiftAlt},
    {"A-0", 0x8100, kShiftAlt},
    {"A-=", 0x8300, kShiftAlt},
    {"C-A-d", 0x2000, kShiftCtrl | kShiftAlt},
    {"a", 0x1E61, 0},
    {"A", 0x1E41, kShiftLeft},
    {"1", 0x0231, 0},
    {"!", 0x0221, kShiftLeft},
    {"Space", 0x3920, 0},
    {"lt", 0x333C, kShiftLeft},
    {"/", 0x352F, 0},
};

TEST(KeyCodesTest, NamesGiveThePcCodes) {
  for (const NameCase& c : kNames) {
    PcKey key;
    ASSERT_TRUE(ParsePcKeyName(c.name, key)) << c.name;
    EXPECT_EQ(key.code, c.code) << c.name;
    EXPECT_EQ(key.shift & c.shift_bits, c.shift_bits) << c.name;
  }
  PcKey key;
  // Each of these is rejected: function keys outside F1 to F12, an unknown prefix, an unknown
  // name, Ctrl with a digit, and an empty name.
  for (const char* bad : {"F13", "F0", "X-a", "Bogus", "C-1", ""})
    EXPECT_FALSE(ParsePcKeyName(bad, key)) << bad;
}

TEST(KeyCodesTest, ScriptsMixTextAndNames) {
  std::vector<PcKey> keys;
  std::string error;
  // Plain text and <Name> tokens mix freely. The two UTF-8 bytes of e acute become a single key,
  // and <lt> stands for a literal "<". That makes five keys: a, b, F3, e acute and "<".
  ASSERT_TRUE(ParseKeyScript("ab<F3>\xC3\xA9<lt>", keys, &error));
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0].code, 0x1E61);
  EXPECT_EQ(keys[2].code, 0x3D00);
  EXPECT_EQ(keys[3].code, 0x0082);  // e acute is byte 0x82 of code page 437
  EXPECT_EQ(keys[4].code, 0x333C);
  keys.clear();
  EXPECT_FALSE(ParseKeyScript("x<Nope>y", keys, &error));
  // On failure, error holds the offending token with its angle brackets. A token with no closing
  // ">" also fails.
  EXPECT_EQ(error, "<Nope>");
  EXPECT_FALSE(ParseKeyScript("x<F3", keys, &error));
}

// The list is a function-local static so the plain-function dump writer can reach it; SetUp clears
// it for every test.
std::vector<uint16_t>& Dumps() {
  static std::vector<uint16_t> reasons;
  return reasons;
}
bool RecordDump(uint16_t reason, const MemRegFrame&) {
  Dumps().push_back(reason);
  return true;
}

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemReset();
    Dumps().clear();
    // The dump writer is installed before MemInit, and TearDown removes it only after MemReset.
    MemSetDumpWriter(&RecordDump);
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    SetActiveKeyInput(&keys_);
  }
  void TearDown() override {
    while (KeybdNesting() > 0) (void)KeybdTerm();
    SetActiveKeyInput(nullptr);
    MemReset();
    MemSetDumpWriter(nullptr);
  }
  HeadlessTerminal keys_{8, 80};
};

TEST_F(KeyboardTest, NotInitialisedAndNesting) {
  KeyRecord record;
  EXPECT_EQ(KeybdRead(&record), KEYBD_NOTINIT);
  EXPECT_EQ(KeybdTerm(), KEYBD_NOTINIT);
  SetActiveKeyInput(nullptr);
  // With no key input set, even KeybdInit is refused.
  EXPECT_EQ(KeybdInit(), KEYBD_NOTINIT);
  SetActiveKeyInput(&keys_);
  ASSERT_EQ(KeybdInit(), KEYBD_OK);
  ASSERT_EQ(KeybdInit(), KEYBD_OK);
  EXPECT_EQ(KeybdNesting(), 2);
  ASSERT_EQ(KeybdTerm(), KEYBD_OK);
  // After two KeybdInit calls, one KeybdTerm still leaves the component initialised; only the
  // second one ends it.
  EXPECT_EQ(KeybdPurge(), KEYBD_OK);  // still initialised
  ASSERT_EQ(KeybdTerm(), KEYBD_OK);
  EXPECT_EQ(KeybdPurge(), KEYBD_NOTINIT);
}

TEST_F(KeyboardTest, ReadsRecordsAndRefusesABadLength) {
  ASSERT_EQ(KeybdInit(), KEYBD_OK);
  ASSERT_TRUE(keys_.Type("a<C-Left>"));
  KeyRecord bad;
  bad.length = 6;
  bad.code = 0x1234;
  // A record with a bad length is refused before anything is read: its code is untouched and both
  // keys stay queued.
  EXPECT_EQ(KeybdRead(&bad), KEYBD_BADREC);
  EXPECT_EQ(bad.code, 0x1234);
  EXPECT_EQ(keys_.PendingKeys(), 2u);

  KeyRecord record;
  // KeybdTest peeks without consuming, so KeybdRead returns the same key. KeybdCond reads without
  // waiting.
  ASSERT_EQ(KeybdTest(&record), KEYBD_OK);
  EXPECT_EQ(record.code, 0x1E61);
  ASSERT_EQ(KeybdRead(&record), KEYBD_OK);
  EXPECT_EQ(record.code, 0x1E61);
  ASSERT_EQ(KeybdCond(&record), KEYBD_OK);
  EXPECT_EQ(record.code, 0x73E0);
  ASSERT_EQ(KeybdStat(&record), KEYBD_OK);
  EXPECT_EQ(record.shift & kShiftCtrl, kShiftCtrl);
  // When no key is waiting, KeybdCond answers NOKEY and zeroes the record's code.
  EXPECT_EQ(KeybdCond(&record), KEYBD_NOKEY);
  EXPECT_EQ(record.code, 0);
  EXPECT_EQ(KeybdTest(&record), KEYBD_NOKEY);
  // The end of the key input ends a waiting read.
  EXPECT_EQ(KeybdRead(&record), KEYBD_SYSERR);
}

TEST_F(KeyboardTest, CtrlAltDTakesADumpAndIsDropped) {
  ASSERT_EQ(KeybdInit(), KEYBD_OK);
  ASSERT_TRUE(keys_.Type("<C-A-d>x"));
  KeyRecord record;
  // The Ctrl+Alt+D key is not delivered: the dump writer receives one call, and the read returns
  // the "x" that follows.
  ASSERT_EQ(KeybdRead(&record), KEYBD_OK);
  EXPECT_EQ(record.code, 0x2D78);
  EXPECT_EQ(Dumps(), std::vector<uint16_t>{30});
}

TEST_F(KeyboardTest, WhatATerminalCannotDo) {
  ASSERT_EQ(KeybdInit(), KEYBD_OK);
  // Lone left Ctrl and the 0x0F mask are refused. Only 0 is accepted.
  EXPECT_EQ(KeybdSetAddlKeys(0x01), KEYBD_SYSERR);  // lone left Ctrl
  EXPECT_EQ(KeybdSetAddlKeys(0x0F), KEYBD_SYSERR);
  EXPECT_EQ(KeybdSetAddlKeys(0), KEYBD_OK);
  EXPECT_EQ(KeybdTmRate(40, 9), KEYBD_SYSERR);
  uint16_t enhanced = 0;
  KeyRecord record;
  // KeybdTestEnh returns KEYBD_OK and sets enhanced to 1 even though nothing was typed.
  EXPECT_EQ(KeybdTestEnh(&record, &enhanced), KEYBD_OK);
  EXPECT_EQ(enhanced, 1);
}

TEST_F(KeyboardTest, PurgeAndPurgeDuplicates) {
  ASSERT_EQ(KeybdInit(), KEYBD_OK);
  ASSERT_TRUE(keys_.Type("<Down><Down><Down>x"));
  KeyRecord record;
  ASSERT_EQ(KeybdRead(&record), KEYBD_OK);
  // The first <Down> is read, then KeybdPurgeDup drops the two identical <Down> keys behind it, so
  // the next read gets "x".
  ASSERT_EQ(KeybdPurgeDup(), KEYBD_OK);
  ASSERT_EQ(KeybdRead(&record), KEYBD_OK);
  EXPECT_EQ(record.code, 0x2D78);
  ASSERT_TRUE(keys_.Type("abc"));
  // KeybdPurge empties the whole queue.
  ASSERT_EQ(KeybdPurge(), KEYBD_OK);
  EXPECT_EQ(keys_.PendingKeys(), 0u);
}

// A change of size is reported before the keys still waiting; below the
// smallest size a notice replaces the screen and typed keys are dropped
// with a beep until the screen is large enough again.
TEST_F(KeyboardTest, ResizesComeFirstAndASmallScreenHoldsKeysBack) {
  // An active screen is needed here, because the size notice is drawn on it.
  SetActiveScreen(&keys_);
  ASSERT_EQ(KeybdInit(), KEYBD_OK);
  ASSERT_TRUE(keys_.Type("a"));
  keys_.Resize(10, 100);
  KeyRecord record;
  EXPECT_EQ(KeybdTest(&record), KEYBD_RESIZED);
  // The read that reports the resize consumes it and sets the code to 0. The "a" typed earlier
  // comes next.
  EXPECT_EQ(KeybdRead(&record), KEYBD_RESIZED);
  EXPECT_EQ(record.code, 0);
  ASSERT_EQ(KeybdRead(&record), KEYBD_OK);
  EXPECT_EQ(record.code, 0x1E61);

  // 60 by 3 is below the 80 by 4 minimum. "b" is read first, then "c" and "d" are each dropped
  // with a beep, which makes the two beeps.
  ASSERT_TRUE(keys_.Type("b<Resize 60x3>cd"));
  ASSERT_EQ(KeybdRead(&record), KEYBD_OK);
  EXPECT_EQ(record.code, 0x3062);
  EXPECT_EQ(KeybdCond(&record), KEYBD_NOKEY);
  EXPECT_TRUE(keys_.ShowingNotice());
  EXPECT_EQ(keys_.Row(0), "The screen has 60 columns and 3 rows; Qorvin VED needs at");
  EXPECT_EQ(keys_.Row(1), "least 80 columns and 4 rows.");
  EXPECT_EQ(keys_.Beeps(), 2);
  EXPECT_EQ(keys_.PendingKeys(), 0u);

  // 70 by 30 is still too narrow, and 80 by 4 just fits. A single RESIZED is reported for both
  // resizes, and then "e" is delivered with no further beep.
  ASSERT_TRUE(keys_.Type("<Resize 70x30><Resize 80x4>e"));
  EXPECT_EQ(KeybdRead(&record), KEYBD_RESIZED);
  EXPECT_FALSE(keys_.ShowingNotice());
  ASSERT_EQ(KeybdRead(&record), KEYBD_OK);
  EXPECT_EQ(record.code, 0x1265);
  EXPECT_EQ(keys_.Beeps(), 2);
  SetActiveScreen(nullptr);
}

// Clicks and the wheel end a read with no key; the report says what and
// where. A purge drops them with the keys; at the size notice they are
// dropped silently.
TEST_F(KeyboardTest, MouseReportsBetweenKeys) {
  // An active screen is needed so the size notice below can be shown.
  SetActiveScreen(&keys_);
  ASSERT_EQ(KeybdInit(), KEYBD_OK);
  ASSERT_TRUE(keys_.Type("a<Click 3,17><WheelDown 5,0>b"));
  KeyRecord record;
  ASSERT_EQ(KeybdRead(&record), KEYBD_OK);
  EXPECT_EQ(KeybdTest(&record), KEYBD_MOUSE);
  // A mouse report is peeked and then read like a key, with code 0. KeybdMouse returns the last
  // report read, here a press at 3,17.
  EXPECT_EQ(KeybdRead(&record), KEYBD_MOUSE);
  EXPECT_EQ(record.code, 0);
  EXPECT_EQ(KeybdMouse(), (MouseEvent{MouseEvent::Action::kPress, 0, 3, 17, 0}));
  EXPECT_EQ(KeybdCond(&record), KEYBD_MOUSE);
  EXPECT_EQ(KeybdMouse().action, MouseEvent::Action::kWheelDown);
  ASSERT_EQ(KeybdRead(&record), KEYBD_OK);
  EXPECT_EQ(record.code, 0x3062);

  ASSERT_TRUE(keys_.Type("<Click 1,1>x<WheelUp 1,1>"));
  // Clicks and wheel events are purged along with the keys.
  ASSERT_EQ(KeybdPurge(), KEYBD_OK);
  EXPECT_EQ(keys_.PendingKeys(), 0u);

  // The click during the notice is dropped without a beep, so Beeps stays 0.
  ASSERT_TRUE(keys_.Type("<Resize 60x3><Click 1,1><Resize 80x8>c"));
  EXPECT_EQ(KeybdRead(&record), KEYBD_RESIZED);
  ASSERT_EQ(KeybdRead(&record), KEYBD_OK);
  EXPECT_EQ(record.code, 0x2E63);
  EXPECT_EQ(keys_.Beeps(), 0);

  std::string error;
  // A click with one coordinate is rejected, and error names the token.
  EXPECT_FALSE(keys_.Type("<Click 3>", &error));
  EXPECT_EQ(error, "<Click 3>");
  SetActiveScreen(nullptr);
}

TEST_F(KeyboardTest, LineIsTruncatedAtTheCapacity) {
  ASSERT_EQ(KeybdInit(), KEYBD_OK);
  keys_.TypeLine("a long answer");
  CvsBuffer<6> buffer;
  // The 13-character line is cut at the buffer capacity of 6. A second KeybdLine finds no more
  // input and returns SYSERR.
  ASSERT_EQ(KeybdLine(buffer), KEYBD_OK);
  EXPECT_EQ(buffer->view(), "a long");
  EXPECT_EQ(KeybdLine(buffer), KEYBD_SYSERR);
}

}  // namespace
}  // namespace qved::test
