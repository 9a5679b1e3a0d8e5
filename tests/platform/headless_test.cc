// The demonstration form run on the headless screen from key scripts, with
// the expected screens as text. QVED_REGENERATE=1 prints each screen as it
// is, ready to paste.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "dps_demo.hh"
#include "memory/mem_mgr.hh"
#include "platform/headless.hh"

namespace qved::test {
namespace {

struct ScreenCase {
  const char* name;
  const char* keys;
  const char* screen;  // rows 0-10 of a 12-row screen
  const char* oia_indicator = "      ";
};

const ScreenCase kCases[] = {
    {"Untouched", "",
     " Display services demonstration\n"
     "\n"
     " Name . . . .\n"
     " City . . . .  Springfield\n"
     " Code . . . .  ABCDEFGH\n"
     " Fixed . . . . 12345\n"
     " Hex . . . . . Hex!\n"
     "               4672222222\n"
     "               8581000000\n"
     "\n"
     " Enter commits, F12 rolls back, Esc resets, F3 ends.\n"},
    {"TypeAndCommit", "Ann<Tab><C-End>Rome<Enter>",
     " Display services demonstration\n"
     "\n"
     " Name . . . .  Ann\n"
     " City . . . .  Rome\n"
     " Code . . . .  ABCDEFGH\n"
     " Fixed . . . . 12345\n"
     " Hex . . . . . Hex!\n"
     "               4672222222\n"
     "               8581000000\n"
     "\n"
     " Committed 2 field(s): [Ann] [Rome       ]\n"},
    {"RollBack", "<Tab>Oslo<F12>",
     " Display services demonstration\n"
     "\n"
     " Name . . . .\n"
     " City . . . .  Springfield\n"
     " Code . . . .  ABCDEFGH\n"
     " Fixed . . . . 12345\n"
     " Hex . . . . . Hex!\n"
     "               4672222222\n"
     "               8581000000\n"
     "\n"
     " Rolled back.\n"},
    // "9" fills the fixed field and the cursor skips the autoskip field to
    // the hex data; "5" in the high-digit row turns "H" (0x48) into "X".
    {"AutoskipAndHexRows", "<Down><Down><Down><End>9<Down><Home><Down><Down><Down><Down><Down>5",
     " Display services demonstration\n"
     "\n"
     " Name . . . .\n"
     " City . . . .  Springfield\n"
     " Code . . . .  ABCDEFGH\n"
     " Fixed . . . . 12349\n"
     " Hex . . . . . Xex!\n"
     "               5672222222\n"
     "               8581000000\n"
     "\n"
     " Enter commits, F12 rolls back, Esc resets, F3 ends.\n"},
    {"ProtectedFieldRefusesTyping", "<Up>x", nullptr, "X PROT"},
    {"ResetClearsIndicator", "<Up>x<Esc>", nullptr, "      "},
    {"HexRowRefusesG", "<Down><Down><Down><Down><Down>G", nullptr, "X \xAAHEX"},
};

class DemoScreenTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    SetActiveScreen(&term_);
    SetActiveKeyInput(&term_);
  }
  void TearDown() override {
    SetActiveScreen(nullptr);
    SetActiveKeyInput(nullptr);
    MemReset();
  }
  HeadlessTerminal term_{12, 80};
};

TEST_P(DemoScreenTest, ShowsTheExpectedScreen) {
  const ScreenCase& c = GetParam();
  ASSERT_TRUE(term_.Type(c.keys));
  ASSERT_EQ(demo::RunDemo(), 0);
  std::string rows;
  for (uint16_t r = 0; r < 11; ++r) rows += term_.Row(r) + "\n";
  if (std::getenv("QVED_REGENERATE") != nullptr) std::cout << c.name << ":\n" << term_.Text(true);
  if (c.screen != nullptr) {
    EXPECT_EQ(rows, c.screen);
  }
  std::string indicator;
  for (uint16_t col = 8; col < 14; ++col) indicator += static_cast<char>(term_.CharAt(11, col));
  EXPECT_EQ(indicator, c.oia_indicator);
}

// The form is laid out again for every new size before another key acts;
// keys typed at the too-small notice are dropped with a beep.
TEST_F(DemoScreenTest, ResizedScreensAreLaidOutBeforeTheNextKey) {
  ASSERT_TRUE(term_.Type("An<Resize 60x10>xy<Resize 100x14>Z"));
  ASSERT_EQ(demo::RunDemo(), 0);
  EXPECT_EQ(term_.Mode().rows, 14);
  EXPECT_EQ(term_.Row(2), " Name . . . .  Zn");
  EXPECT_EQ(term_.Row(13).substr(8, 6), "      ");
  // The OIA on the new last row, its cursor position at the new right end.
  EXPECT_EQ(term_.Row(13).size(), 100u);
  EXPECT_TRUE(term_.Row(13).ends_with("3/ 17")) << term_.Row(13);
  EXPECT_EQ(term_.Beeps(), 2);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoScreenTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qved::test
