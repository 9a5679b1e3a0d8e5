// Setters of the system variables written through VarPut: the value rules
// and their defaults, the settings they carry, the pending operating-system
// command, the colour switch, the key definitions they write, and the
// start-up rules of the keyboard settings.
#include <gtest/gtest.h>

#include <string>

#include "dialog/sysvar_screen.hh"
#include "dialog/sysvar_setters.hh"
#include "platform/headless.hh"
#include "session/pending_os_command.hh"
#include "sysvar_test_support.hh"

namespace qved::test {
namespace {

using SysvarSetterTest = SysvarTest;

struct RuleCase {
  uint16_t n;
  const char* input;
  const char* stored;
};

// Each case goes through Put, which first stores the variable empty and bound to setter n, so no
// stored value carries over from the case before. Setter side effects on Sysvars may carry over,
// but these cases only check the returned text. The cases cover the defaults: for example, setter
// 1 turns an empty or unknown value into Y, while setter 2 turns an empty one into N.
TEST_F(SysvarSetterTest, ValueRulesNormaliseAndTakeTheirDefaults) {
  const RuleCase cases[] = {
      // Y/N with either default; the exact form does not upper-case.
      {1, "", "Y"},
      {1, "no", "N"},
      {1, "x", "Y"},
      {2, "yes", "Y"},
      {2, "", "N"},
      {2, "n", "N"},
      {15, "y", "Y"},
      {17, "y", "Y"},
      {17, "", "N"},
      {46, "y", "N"},
      {46, "Y", "Y"},
      {49, "Yes", "Y"},
      {44, "y", "Y"},
      {45, "maybe", "N"},
      {51, "", "Y"},
      // Numbers in a range, anything else the default, stored in decimal.
      {6, "200", "0"},
      {6, "abc", "0"},
      {6, " 042", "42"},
      {6, "-5", "0"},
      {7, "100", "100"},
      {14, "0", "0"},
      {14, "256", "1"},
      {58, "abc", "1"},
      {27, "256", "3"},
      {27, "65536", "3"},
      {36, "0", "1"},
      {36, "4", "4"},
      {38, "5", "1"},
      {40, "abc", "2"},
      {40, "4", "4"},
      {41, "0", "3"},
      {42, "255", "255"},
      {52, "24", "0"},
      {52, "25", "25"},
      {57, "300", "0"},
      // Letters: the index of the upper-cased first character.
      {37, "z", "Z"},
      {37, "9", "A"},
      {37, "", "A"},
      {39, "Low", "L"},
      // The command delimiter.
      {9, "x", ";"},
      {9, "/", "/"},
      {9, "/ab", "/"},
      {9, "", ";"},
      {9, "_", ";"},
      {9, "7", ";"},
      {9, " ", ";"},
      // File-list sort keys.
      {12, "NED", "NED"},
      {12, "sdne", "SDNE"},
      {12, "NN", "*"},
      {12, "NX", "*"},
      {12, "", "*"},
      {12, "N E", "*"},
      // The default scroll amount.
      {50, "PAGE", "PAGE"},
      {50, "P", "PAGE"},
      {50, "cursor", "CSR"},
      {50, "MAX", "CSR"},
      {50, "25", "25"},
      {50, "10000", "CSR"},
      {50, " data ", "DATA"},
      {50, "h", "HALF"},
      {50, "", "CSR"},
      {50, "0", "CSR"},
      // Keyboard settings that are only stored.
      {24, "p", "P"},
      {24, "x", "I"},
      {24, "", "I"},
      {25, "2", "2"},
      {25, "3", "1"},
      {26, "y", "Y"},
      // The clipboard name.
      {60, "clip1", "CLIP1"},
      {60, "NINECHARS", "DEFAULT"},
      {60, "1ABC", "DEFAULT"},
      {60, "", "DEFAULT"},
      {60, "A-B", "DEFAULT"},
      // Separators keep their first character.
      {21, "-x", "-"},
      {23, ".", "."},
  };
  for (const RuleCase& c : cases) {
    EXPECT_EQ(Put(c.n, c.input), c.stored) << "setter " << c.n << " given '" << c.input << "'";
  }
}

TEST_F(SysvarSetterTest, AValueIsCutAt256CharactersBeforeTheRuleSeesIt) {
  // A digit in position 256 is parsed; one in position 257 is cut off,
  // leaving only blanks, which take the default.
  EXPECT_EQ(Put(6, std::string(255, ' ') + "7"), "7");
  // This string is 257 characters long, so the cut leaves 256 blanks with no digit, and setter 6
  // falls back to its default of 0.
  EXPECT_EQ(Put(6, std::string(256, ' ') + "7"), "0");
}

// Each setter is checked against the Sysvars field it feeds. For setter 36, a stored 4 gives a
// delay of 3, so the delay is the stored number minus one. For setter 37, "z" gives rate 25
// because the letter index counts from A as 0. For setter 12, a rejected key list is stored as "*"
// and leaves the sort keys empty.
TEST_F(SysvarSetterTest, SettingsFollowTheStoredValues) {
  Put(36, "0");
  EXPECT_EQ(Sysvars().typematic_delay, 0);
  Put(36, "4");
  EXPECT_EQ(Sysvars().typematic_delay, 3);
  // Deferred work is cleared first, so the pending keyboard-rate flag can only come from setter
  // 37.
  ClearDeferredWork(0xFF);
  Put(37, "z");
  EXPECT_EQ(Sysvars().typematic_rate, 25);
  EXPECT_TRUE(DeferredWorkPending(kDeferKeyboardRate));
  Put(12, "NED");
  EXPECT_EQ(Sysvars().file_list_sort_keys, "NED");
  Put(12, "NN");
  EXPECT_EQ(Sysvars().file_list_sort_keys, "");
  Put(2, "Y");
  EXPECT_EQ(Sysvars().file_search_attributes, 0x16);
  Put(2, "N");
  EXPECT_EQ(Sysvars().file_search_attributes, 0x10);
  Put(1, "N");
  EXPECT_FALSE(OsSoundOn());
  Put(1, "Y");
  EXPECT_TRUE(OsSoundOn());
  Put(60, "clip1");
  EXPECT_EQ(Sysvars().clipboard_name->view(), "CLIP1");
  Put(62, "y");
  EXPECT_TRUE(Sysvars().upper_case_file_names);
  Put(8, "N");
  EXPECT_EQ(Sysvars().global_bits & kGlobalSetting02, 0);
  // This clear, and the check that screen_mode_changed is still false, show that setter 58
  // schedules a colour change but not a mode change. Setter 54 below is the first to set the mode
  // flag.
  ClearDeferredWork(0xFF);
  Put(58, "7");
  EXPECT_EQ(Sysvars().horizontal_cursor_margin, 7);
  EXPECT_TRUE(DeferredWorkPending(kDeferColoursChanged));
  EXPECT_FALSE(Sysvars().screen_mode_changed);
  Put(54, "50");
  EXPECT_EQ(Sysvars().rows_full_screen_start, 50);
  EXPECT_TRUE(Sysvars().screen_mode_changed);
}

// Each row gives a setter, the option byte (0 or 1) and the single bit it owns, plus an on and an
// off input. Some of these inputs are empty or unknown, to check the setter's default. For
// example, "" turns setter 16 on but setter 17 off.
TEST_F(SysvarSetterTest, DisplayOptionBitsFollowTheirSetters) {
  struct Case {
    uint16_t n;
    int byte;
    uint8_t bit;
    const char* on;
    const char* off;
  } cases[] = {
      {5, 0, 0x20, "Y", "N"},  {15, 0, 0x80, "Y", "N"}, {16, 0, 0x01, "", "N"},
      {17, 0, 0x04, "Y", ""},  {18, 0, 0x02, "Y", "N"}, {19, 0, 0x08, "Y", "N"},
      {43, 1, 0x10, "y", "x"}, {51, 1, 0x01, "", "n"},  {61, 1, 0x20, "Y", "N"},
  };
  for (const Case& c : cases) {
    // Starting from both bytes zero, the on value must leave exactly this one bit set.
    DpsSetOptions(0x00, 0x00);
    Put(c.n, c.on);
    EXPECT_EQ(DpsOptions(c.byte), c.bit) << "setter " << c.n;
    // Starting from all ones, the off value must clear only its bit. The check on byte 1 - c.byte
    // proves the other byte is untouched.
    DpsSetOptions(0xFF, 0xFF);
    Put(c.n, c.off);
    EXPECT_EQ(DpsOptions(c.byte), 0xFF & ~c.bit) << "setter " << c.n;
    EXPECT_EQ(DpsOptions(1 - c.byte), 0xFF) << "setter " << c.n << " touched the other byte";
  }
  // The field display in the cursor position turns one bit on and one off.
  DpsSetOptions(0, 0x08);
  // Byte 1 starts at 0x08. Y leaves 0x02, so it sets 0x02 and clears 0x08, and N does the reverse.
  Put(44, "Y");
  EXPECT_EQ(DpsOptions(1), 0x02);
  Put(44, "N");
  EXPECT_EQ(DpsOptions(1), 0x08);
}

// The country is set to date order 1 and time format 0. An empty or out-of-range date order (7)
// falls back to 1, and a time format of 2 falls back to 0. An accepted value also reaches
// SysvarDateOrder and SysvarClock24Hour.
TEST_F(SysvarSetterTest, DateAndTimeSettersFallBackToTheCountry) {
  CountryInfo country;
  country.date_order = 1;
  country.date_separator = '.';
  country.time_format = 0;
  country.time_separator = ',';
  SetCurrentCountryInfo(country);
  EXPECT_EQ(Put(20, ""), "1");
  EXPECT_EQ(Put(20, "7"), "1");
  EXPECT_EQ(Put(20, "3"), "3");
  EXPECT_EQ(SysvarDateOrder(), 3);
  EXPECT_EQ(Put(21, ""), ".");
  EXPECT_EQ(Put(22, ""), "0");
  EXPECT_EQ(Put(22, "2"), "0");
  EXPECT_EQ(Put(22, "1"), "1");
  EXPECT_TRUE(SysvarClock24Hour());
  EXPECT_EQ(Put(23, ""), ",");
}

TEST_F(SysvarSetterTest, CommandVariableLeavesOneCommandPending) {
  // The subpool holds the pending command text. Without a nonzero handle the rest of the test has
  // no storage for it.
  const uint16_t subpool = MemCreateSp(4000, 4000, 0, 1);
  ASSERT_NE(subpool, 0);
  SetPendingOsCommandSubpool(subpool);
  // The variable itself always reads back empty, and a second command replaces the first. Taking
  // the command empties the slot, and writing an empty value cancels a pending one.
  EXPECT_EQ(Put(4, "first", "ZCPCMD"), "");
  EXPECT_EQ(Put(4, "ls -l", "ZCPCMD"), "");
  EXPECT_EQ(TakePendingOsCommand(), "ls -l");
  EXPECT_FALSE(OsCommandPending());
  Put(4, "make", "ZCPCMD");
  EXPECT_TRUE(OsCommandPending());
  EXPECT_EQ(Put(4, "", "ZCPCMD"), "");
  EXPECT_FALSE(OsCommandPending());
  SetPendingOsCommandSubpool(0);
  // Without storage no command is left pending.
  Put(4, "make", "ZCPCMD");
  EXPECT_FALSE(OsCommandPending());
}

// switched_off is the default colour string with its first four hex characters replaced by "0000".
// Turning the switch on when the options already match the defaults rewrites nothing and schedules
// no colour change.
TEST_F(SysvarSetterTest, ColourSwitchRewritesTheColourOptions) {
  const std::string defaults = "01000707070F07070F0F0770070A0A0C070B0E0F071F";
  const std::string switched_off = "0000" + defaults.substr(4);
  HeadlessTerminal colour(25, 80, true);
  SetActiveScreen(&colour);
  StoreIn(profile_, "ZCLROPTS", defaults);
  ClearDeferredWork(0xFF);
  EXPECT_EQ(Put(3, "y"), "Y");
  EXPECT_EQ(ValueIn(profile_, "ZCLROPTS"), defaults) << "no change, no rewrite";
  EXPECT_FALSE(DeferredWorkPending(kDeferColoursChanged));
  EXPECT_EQ(Put(3, "no"), "N");
  EXPECT_EQ(ValueIn(profile_, "ZCLROPTS"), switched_off);
  EXPECT_TRUE(DeferredWorkPending(kDeferColoursChanged));
  EXPECT_EQ(Put(3, ""), "Y");
  EXPECT_EQ(ValueIn(profile_, "ZCLROPTS"), defaults);

  // A monochrome display never takes the colour set.
  HeadlessTerminal mono(25, 80, false);
  SetActiveScreen(&mono);
  EXPECT_EQ(Put(3, "Y"), "N");
  EXPECT_EQ(ValueIn(profile_, "ZCLROPTS"), switched_off);
}

// Here the display services are started, so the switch also changes the live colour table. Getter
// 2 reports that table in the same hex form as ZCLROPTS, while getter 3 keeps the defaults. The
// test calls DpsTerm at the end, and TearDown keeps calling it until it fails.
TEST_F(SysvarSetterTest, ColourSwitchReachesTheDisplayServices) {
  HeadlessTerminal terminal(25, 80, true);
  SetActiveScreen(&terminal);
  DpsModeRecord mode{};
  ASSERT_EQ(DpsInit(&mode), DPS_OK);
  EXPECT_EQ(Put(3, "N"), "N");
  ColourTable table;
  ASSERT_EQ(DpsGetCurrColors(table), DPS_OK);
  EXPECT_EQ(ColourSwitch(table), 0);
  const std::string hex = Read(2);
  EXPECT_EQ(hex.substr(0, 4), "0000");
  EXPECT_EQ(ValueIn(profile_, "ZCLROPTS"), hex);
  EXPECT_EQ(Read(3).substr(0, 4), "0100") << "the default table never changes";
  EXPECT_EQ(Put(3, "Y"), "Y");
  ASSERT_EQ(DpsGetCurrColors(table), DPS_OK);
  EXPECT_EQ(ColourSwitch(table), 1);
  EXPECT_EQ(Read(28), "25");
  EXPECT_EQ(Read(40), "COLOR");
  EXPECT_EQ(DpsTerm(), DPS_OK);
}

// An unknown value falls back to definition 1. A value of 0 stores "0" and leaves the key variable
// as it was.
TEST_F(SysvarSetterTest, BackspaceAndEscWriteTheirKeyDefinitions) {
  const struct {
    uint16_t n;
    const char* input;
    const char* stored;
    const char* variable;
    const char* definition;
  } cases[] = {
      {29, "1", "1", "ZBACKSPACE", "PRIMITIVE LEFT_LOGICAL"},
      {29, "2", "2", "ZBACKSPACE", "PRIMITIVE BSP_SPACE_LOGICAL"},
      {29, "3", "3", "ZBACKSPACE", "PRIMITIVE DEST_BSP_LOGICAL"},
      {29, "4", "4", "ZBACKSPACE", "PRIMITIVE WP_BSP_LOGICAL"},
      {29, "x", "1", "ZBACKSPACE", "PRIMITIVE LEFT_LOGICAL"},
      {29, "0", "0", "ZBACKSPACE", "kept"},
      {30, "1", "1", "ZESC", "PRIMITIVE ROLLBACK"},
      {30, "2", "2", "ZESC", "PRIMITIVE ASCII X'1B'"},
      {30, "9", "1", "ZESC", "PRIMITIVE ROLLBACK"},
      {30, "0", "0", "ZESC", "kept"},
  };
  for (const auto& c : cases) {
    // Each case seeds the variable with "kept", so the 0 cases prove that nothing was written.
    StoreIn(profile_, c.variable, "kept");
    EXPECT_EQ(Put(c.n, c.input), c.stored) << c.n << " " << c.input;
    EXPECT_EQ(ValueIn(profile_, c.variable), c.definition) << c.n << " " << c.input;
  }
}

}  // namespace
}  // namespace qved::test
