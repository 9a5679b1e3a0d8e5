// Reading line commands out of prefix fields: what counts as typed over
// what the field showed, and the names, numbers and aliases of the table.
#include "editor/prefix_command.hh"

#include <gtest/gtest.h>

#include "editor/line_command_table.hh"

namespace qved {
namespace {

TEST(PrefixTypedText, KeepsWhatWasTypedOverTheShownText) {
  struct Case {
    const char* typed;
    const char* shown;
    bool own;
    const char* expected;
  } cases[] = {
      {"D00012", "000012", false, "D"},       // over the first digit
      {"000D12", "000012", false, "D"},       // in the middle
      {"D50012", "000012", false, "D5"},      // a number after the name
      {"3D0012", "000012", false, "3D"},      // a number before it
      {"D", "000012", false, "D"},            // the rest erased
      {"D00001", "000012", false, "D"},       // insert mode pushed the number right
      {"CC0123", "000123", false, "CC"},      // overtyped
      {"CC0001", "000123", false, "CC"},      // insert mode: two letters in front
      {"I'''''", "''''''", false, "I"},       // an input line
      {"X - - ", "- - - ", false, "X"},       // an excluded group
      {"D=COLS", "=COLS>", false, "D"},       // a flag pushed right
      {"DA", ".A", true, "D"},                // over a label
      {"C5", "C", true, "C5"},                // a number after a pending command
      {"MC", "CC", true, "M"},                // one letter of a pending command changed
      {"D20000", "020000", false, "D"},       // a typed digit equal to the shown one is lost
      {"000012", "000012", false, "000012"},  // nothing changed
      {"      ", "000012", false, ""},        // erased
      {"", "  MU NU", false, ""},             // erased where the shown text began with blanks
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrefixTypedText(c.typed, c.shown, c.own), c.expected)
        << c.typed << " over " << c.shown;
}

TEST(ParsePrefixCommand, NamesNumbersAndAliases) {
  struct Case {
    const char* text;
    uint16_t index;
    uint32_t count;
    bool typed;
  } cases[] = {
      {"D", kLcDelete, 1, false},
      {"d5", kLcDelete, 5, true},
      {"5D", kLcDelete, 5, true},
      {"D 5", kLcDelete, 5, true},
      {" D5 ", kLcDelete, 5, true},
      {"(", kLcColLeft, 2, false},
      {"(0", kLcColLeft, 2, false},  // 0 counts as none given
      {"((3", kLcColLeftBlock, 3, true},
      {">>", kLcDataRightBlock, 2, false},
      {"CC5", kLcCopyBlock, 0, false},  // a number is ignored
      {"RR2", kLcRepeatBlock, 2, true},
      {"TE", kLcTextEntry, kLcNoNumber, false},
      {"TF40", kLcTextFlow, 40, true},
      {"TF0", kLcTextFlow, kLcNoNumber, false},
      {"TS", kLcTextSplit, 1, false},
      {"BOUNDS", kLcBounds, 0, false},
      {"BND", kLcBounds, 0, false},
      {"BNDS", kLcBounds, 0, false},
      {"BOUND", kLcBounds, 0, false},
      {"COL", kLcCols, 0, false},
      {"LCC", kLcLowerBlock, 0, false},
      {"MDD", kLcMakeDataBlock, 0, false},
      {"TAB", kLcTabs, 0, false},
      {"UCC", kLcUpperBlock, 0, false},
      {"I'''", kLcInsert, 1, false},
      {".abc", kLcLabel, 0, false},
      {".", kLcLabel, 0, false},
      // No valid command.
      {"BOU", kLcNone, 0, false},
      {"Q", kLcNone, 0, false},
      {"D5X", kLcNone, 0, false},
      {"3D3", kLcNone, 0, false},
      {"D99999999999", kLcNone, 0, false},
      {".A-B", kLcNone, 0, false},
      {"DDDDDDD", kLcNone, 0, false},
  };
  for (const Case& c : cases) {
    const PrefixCommand command = ParsePrefixCommand(c.text);
    EXPECT_FALSE(command.empty()) << c.text;
    EXPECT_EQ(command.index, c.index) << c.text;
    if (command.index != kLcNone) {
      EXPECT_EQ(command.count, c.count) << c.text;
      EXPECT_EQ(command.number_typed, c.typed) << c.text;
    }
    EXPECT_LE(command.text.size(), kPrefixTextMax);
  }
  // Nothing, or digits alone (a line number typed over itself), is no command.
  for (const char* text : {"", "   ", "''''''", "000012"})
    EXPECT_TRUE(ParsePrefixCommand(text).empty()) << text;
  EXPECT_EQ(ParsePrefixCommand(".abc").name, ".ABC");
  EXPECT_EQ(ParsePrefixCommand("cc").text, "cc");
}

TEST(LineCommandTable, EveryRowIsFoundByItsName) {
  for (uint16_t i = 2; i <= kLineCommandCount; ++i) {
    const LineCommandRow* row = LineCommandRowOf(i);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(LookUpLineCommand(row->name), i) << row->name;
  }
  EXPECT_EQ(LineCommandRowOf(0), nullptr);
  EXPECT_EQ(LineCommandRowOf(kLineCommandCount + 1), nullptr);
}

}  // namespace
}  // namespace qved
