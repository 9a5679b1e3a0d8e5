// The key primitives over a small field block: cursor movement, value
// changes, rejected keys and their indicators.
#include <gtest/gtest.h>

#include "dps_demo_fixture.hh"

namespace qved::test {
namespace {

using demo::FieldSpec;

// Eight rows: one part of seven rows and the OIA.
std::vector<FieldSpec> Layout() {
  // A field's first cell holds its attribute, so its data starts one column to the right of
  // `column` and is width minus 1 cells wide. Fields 6 and 7 share field 5's value (share_value_of
  // 5), and field 8 shows five cells of a value up to 12 characters long.
  return {
      {0, 0, 10, kDpsAttrProtected, "Name:"},            // 0
      {0, 10, 21, 0, "hello world", 20},                 // 1: data (0,11)-(0,30)
      {1, 10, 11, 0, "abcdefghij", 10},                  // 2: full, data (1,11)-(1,20)
      {1, 21, 5, kDpsAttrAutoskip, "|"},                 // 3
      {1, 26, 6, 0, "xy", 5},                            // 4: data (1,27)-(1,31)
      {3, 10, 9, 0, "AB 1", 8, 1, 1},                    // 5: data shown as characters
      {4, 10, 9, 0, "", 8, kDpsTypeHexHigh, 1, 0, 5},    // 6: its high hex digits
      {5, 10, 9, 0, "", 8, kDpsTypeHexLow, 1, 0, 5},     // 7: its low hex digits
      {6, 10, 6, kDpsAttrScrollable, "0123456789", 12},  // 8: data (6,11)-(6,15)
  };
}

// Each case places the cursor, applies one key and checks the result. For example,
// LastCellSkipsAutoskip types on field 2's last data cell (1,20) and expects the cursor on field
// 4's first data cell (1,27), past autoskip field 3.
struct PrimitiveCase {
  const char* name;
  uint16_t row, col;
  int insert;  // insert mode before the key
  uint16_t primitive;
  char ch;
  DpsCode rc;
  uint16_t want_row, want_col;
  int field;               // field whose pending value is checked, -1 none
  const char* want_value;  // nullptr: the field is not modified
  int indicator;
  int image_row = -1;  // optional: a row of the image to check
  const char* image_text = nullptr;
};

// Positions are 0-based. AsciiBeyondValuePads: (0,24) is offset 13 of field 1, past its
// 11-character value, so offsets 11 and 12 become blanks before the X. HexHighDigit: digit 6 over
// 'A' (0x41) gives 0x61, 'a', and row 4 then shows the high digits of "aB 1" followed by four
// blanks. HexBeyondValue: a pad blank (0x20) given high digit 4 becomes '@'.
// DelPhysicalVisibleOnly: only the five visible cells "01234" shift, giving "1234 " before
// "56789".
const PrimitiveCase kCases[] = {
    {"AsciiOvertypes", 0, 11, 0, kPrimAscii, 'X', DPS_OK, 0, 12, 1, "Xello world", 0, 0,
     " Name:     Xello world"},
    {"AsciiBeyondValuePads", 0, 24, 0, kPrimAscii, 'X', DPS_OK, 0, 25, 1, "hello world  X", 0},
    {"AsciiInProtectedField", 0, 3, 0, kPrimAscii, 'X', DPS_REJECTED, 0, 3, 0, nullptr, kIndProt},
    {"AsciiOnAttributePosition", 0, 10, 0, kPrimAscii, 'X', DPS_REJECTED, 0, 10, 1, nullptr,
     kIndProt},
    {"AsciiDeadKeepsCursor", 0, 11, 0, kPrimAsciiDead, 'X', DPS_OK, 0, 11, 1, "Xello world", 0},
    {"Insert2ShiftsValue", 0, 11, 2, kPrimAscii, 'X', DPS_OK, 0, 12, 1, "Xhello world", 0},
    {"Insert1ShiftsVisible", 0, 11, 1, kPrimAscii, 'X', DPS_OK, 0, 12, 1, "Xhello world", 0},
    {"Insert1FullField", 1, 11, 1, kPrimAscii, 'X', DPS_REJECTED, 1, 11, 2, nullptr, kIndInsFull},
    {"Insert2AtMaximum", 1, 11, 2, kPrimAscii, 'X', DPS_REJECTED, 1, 11, 2, nullptr, kIndInsFull},
    {"LastCellSkipsAutoskip", 1, 20, 0, kPrimAscii, 'X', DPS_OK, 1, 27, 2, "abcdefghiX", 0},
    {"HexRowRefusesG", 4, 11, 0, kPrimAscii, 'G', DPS_REJECTED, 4, 11, 5, nullptr, kIndHex},
    {"HexHighDigit", 4, 11, 0, kPrimAscii, '6', DPS_OK, 4, 12, 5, "aB 1", 0, 4,
     "           64232222"},
    {"HexLowDigit", 5, 12, 0, kPrimAscii, '3', DPS_OK, 5, 13, 5, "AC 1", 0, 3, "           AC 1"},
    {"HexBeyondValue", 4, 16, 0, kPrimAscii, '4', DPS_OK, 4, 17, 5, "AB 1 @", 0},
    {"DelLogical", 0, 11, 0, kPrimDelLogical, 0, DPS_OK, 0, 11, 1, "ello world ", 0},
    {"DelPhysicalVisibleOnly", 6, 11, 0, kPrimDelPhysical, 0, DPS_OK, 6, 11, 8, "1234 56789", 0},
    {"EraseEofLogical", 0, 16, 0, kPrimEraseEofLogical, 0, DPS_OK, 0, 16, 1, "hello      ", 0},
    {"EraseEofPhysical", 6, 13, 0, kPrimEraseEofPhysical, 0, DPS_OK, 6, 13, 8, "01   56789", 0},
    {"DelInProtected", 0, 3, 0, kPrimDelLogical, 0, DPS_REJECTED, 0, 3, 0, nullptr, kIndProt},
    {"BspSpace", 0, 12, 0, kPrimBspSpaceLogical, 0, DPS_OK, 0, 11, 1, " ello world", 0},
    {"BspAtFirstDataCell", 0, 11, 0, kPrimBspSpaceLogical, 0, DPS_REJECTED, 0, 11, 1, nullptr,
     kIndProt},
    {"DestBsp", 0, 12, 0, kPrimDestBspLogical, 0, DPS_OK, 0, 11, 1, "ello world ", 0},
    {"WpBspOvertype", 0, 12, 0, kPrimWpBspLogical, 0, DPS_OK, 0, 11, 1, " ello world", 0},
    {"WpBspInsert", 0, 12, 2, kPrimWpBspLogical, 0, DPS_OK, 0, 11, 1, "ello world ", 0},
    {"BspPhysical", 0, 12, 0, kPrimBspSpacePhysical, 0, DPS_OK, 0, 11, 1, " ello world", 0},
    {"TabFromProtected", 0, 3, 0, kPrimTab, 0, DPS_OK, 0, 11, -1, nullptr, 0},
    {"TabToNextRow", 0, 11, 0, kPrimTab, 0, DPS_OK, 1, 11, -1, nullptr, 0},
    {"TabSkipsProtected", 1, 11, 0, kPrimTab, 0, DPS_OK, 1, 27, -1, nullptr, 0},
    {"TabWraps", 6, 11, 0, kPrimTab, 0, DPS_OK, 0, 11, -1, nullptr, 0},
    {"BacktabInsideField", 1, 14, 0, kPrimBacktab, 0, DPS_OK, 1, 11, -1, nullptr, 0},
    {"BacktabAtFieldStart", 1, 11, 0, kPrimBacktab, 0, DPS_OK, 0, 11, -1, nullptr, 0},
    {"BacktabWraps", 0, 11, 0, kPrimBacktab, 0, DPS_OK, 6, 11, -1, nullptr, 0},
    {"Home", 5, 40, 0, kPrimHome, 0, DPS_OK, 0, 11, -1, nullptr, 0},
    {"Newline", 0, 15, 0, kPrimNewline, 0, DPS_OK, 1, 11, -1, nullptr, 0},
    {"NewlineWraps", 6, 40, 0, kPrimNewline, 0, DPS_OK, 0, 11, -1, nullptr, 0},
    {"End", 0, 11, 0, kPrimEnd, 0, DPS_OK, 0, 22, -1, nullptr, 0},
    {"EndInProtected", 0, 3, 0, kPrimEnd, 0, DPS_OK, 0, 3, -1, nullptr, 0},
    {"RightPhysicalBottomRightWraps", 6, 79, 0, kPrimRightPhysical, 0, DPS_OK, 0, 0, -1, nullptr,
     0},
    {"LeftPhysicalTopLeftWraps", 0, 0, 0, kPrimLeftPhysical, 0, DPS_OK, 6, 79, -1, nullptr, 0},
    {"LeftPhysicalColumn0", 2, 0, 0, kPrimLeftPhysical, 0, DPS_OK, 1, 79, -1, nullptr, 0},
    {"UpPhysicalWraps", 0, 5, 0, kPrimUpPhysical, 0, DPS_OK, 6, 5, -1, nullptr, 0},
    {"DownPhysicalWraps", 6, 5, 0, kPrimDownPhysical, 0, DPS_OK, 0, 5, -1, nullptr, 0},
    {"RightDblPhysical", 0, 78, 0, kPrimRightDblPhysical, 0, DPS_OK, 1, 0, -1, nullptr, 0},
    {"LeftDblLogical", 0, 12, 0, kPrimLeftDblLogical, 0, DPS_OK, 0, 10, -1, nullptr, 0},
    {"RightLogicalScrollsField", 6, 15, 0, kPrimRightLogical, 0, DPS_OK, 6, 15, 8, nullptr, 0, 6,
     "           12345"},
    {"LeftLogicalAtOffset0Moves", 6, 11, 0, kPrimLeftLogical, 0, DPS_OK, 6, 10, -1, nullptr, 0},
    {"LeftWord", 0, 17, 0, kPrimLeftWord, 0, DPS_OK, 0, 11, -1, nullptr, 0},
    {"RightWord", 0, 11, 0, kPrimRightWord, 0, DPS_OK, 0, 17, -1, nullptr, 0},
    {"RightWordNextRow", 0, 17, 0, kPrimRightWord, 0, DPS_OK, 1, 11, -1, nullptr, 0},
    {"LeftWordEnd", 0, 17, 0, kPrimLeftWordEnd, 0, DPS_OK, 0, 15, -1, nullptr, 0},
    {"RightWordEnd", 0, 11, 0, kPrimRightWordEnd, 0, DPS_OK, 0, 15, -1, nullptr, 0},
    {"EnterChangesNothing", 0, 11, 0, kPrimEnter, 0, DPS_OK, 0, 11, 1, nullptr, 0},
};

class PrimitiveTest : public DpsFixture, public ::testing::WithParamInterface<PrimitiveCase> {};

// Insert mode is set before the cursor is placed, because the insert keys are applied at whatever
// position the cursor has.
TEST_P(PrimitiveTest, MovesCursorAndChangesValue) {
  const PrimitiveCase& c = GetParam();
  Start(8, 80);
  const MemHandle block = Connect(Layout());
  if (c.insert == 1) {
    ASSERT_EQ(Key(kPrimInsPhysical), DPS_OK);
  }
  if (c.insert == 2) {
    ASSERT_EQ(Key(kPrimInsLogical), DPS_OK);
  }
  ASSERT_EQ(DpsSetCsrPos(0, c.row, c.col, 0), DPS_OK);

  EXPECT_EQ(Key(c.primitive, c.ch), c.rc);

  const DpsCursor cursor = Cursor();
  EXPECT_EQ(cursor.row, c.want_row);
  EXPECT_EQ(cursor.column, c.want_col);
  if (c.field >= 0) {
    const DpsField f = demo::FieldRecord(block, static_cast<uint16_t>(c.field));
    if (c.want_value == nullptr) {
      // On failure, the unexpected pending text is printed.
      EXPECT_EQ(f.pending, kNullHandle) << demo::CvsText(f.pending);
    } else {
      EXPECT_EQ(demo::CvsText(f.pending), c.want_value);
    }
  }
  EXPECT_EQ(DpsIndicatorState(), c.indicator);
  if (c.image_row >= 0) {
    EXPECT_EQ(ImageRow(static_cast<uint16_t>(c.image_row)), c.image_text);
  }
}

// Each instance is named by the case's `name`, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Dps, PrimitiveTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class DpsKeysTest : public DpsFixture {};

TEST_F(DpsKeysTest, IndicatorTextsAndReset) {
  Start(8, 80);
  Connect(Layout());
  ASSERT_EQ(DpsSetCsrPos(0, 0, 3, 0), DPS_OK);
  EXPECT_EQ(Key(kPrimAscii, 'X'), DPS_REJECTED);
  // Columns 8 to 13 of the OIA row show the refusal indicator, and kPrimReset blanks them.
  EXPECT_EQ(Oia().substr(8, 6), "X PROT");
  EXPECT_EQ(Key(kPrimReset), DPS_OK);
  EXPECT_EQ(Oia().substr(8, 6), "      ");

  ASSERT_EQ(DpsSetCsrPos(0, 4, 11, 0), DPS_OK);
  EXPECT_EQ(Key(kPrimAscii, 'G'), DPS_REJECTED);
  EXPECT_EQ(Oia().substr(8, 6), "X \xAAHEX");
  // Flag bit 0 clears the indicator before the key.
  KeyRecord key;
  key.code = '1';
  EXPECT_EQ(DpsApplyKey(&key, kPrimAscii, 1), DPS_OK);
  EXPECT_EQ(DpsIndicatorState(), kIndNone);

  ASSERT_EQ(DpsSetCsrPos(0, 1, 11, 0), DPS_OK);
  ASSERT_EQ(Key(kPrimInsPhysical), DPS_OK);
  // Column 62 of the OIA shows the insert mode, with a different character for each of the two
  // modes.
  EXPECT_EQ(Oia()[62], '^');
  EXPECT_EQ(Key(kPrimAscii, 'X'), DPS_REJECTED);
  EXPECT_EQ(Oia().substr(8, 6), "X INS>");
  ASSERT_EQ(Key(kPrimInsLogical), DPS_OK);
  EXPECT_EQ(Oia()[62], '\x1E');
  EXPECT_EQ(DpsInsertMode(), 2);
  // RESET turns insert mode off with option bit 0x08.
  EXPECT_EQ(Key(kPrimReset), DPS_OK);
  EXPECT_EQ(DpsInsertMode(), 0);
}

TEST_F(DpsKeysTest, RejectedKeyTurnsInsertOffByOption) {
  Start(8, 80);
  Connect(Layout());
  // The two option bytes differ only in bit 0x02. The insert mode expected after a refused key
  // follows whether kDpsOptInsOffOnProt is set in each byte, and RESET ends each pass.
  for (const uint8_t options : {uint8_t{0xAB}, uint8_t{0xA9}}) {
    DpsSetOptions(options, 0x09);
    ASSERT_EQ(Key(kPrimInsLogical), DPS_OK);
    ASSERT_EQ(DpsSetCsrPos(0, 0, 3, 0), DPS_OK);
    EXPECT_EQ(Key(kPrimAscii, 'X'), DPS_REJECTED);
    EXPECT_EQ(DpsInsertMode(), (options & kDpsOptInsOffOnProt) ? 0 : 2);
    ASSERT_EQ(Key(kPrimReset), DPS_OK);
  }
}

TEST_F(DpsKeysTest, TypingAcrossFieldsAndOiaCursorPosition) {
  Start(8, 80);
  const MemHandle block = Connect(Layout());
  ASSERT_EQ(Key(kPrimHome), DPS_OK);
  // Home puts the cursor on (0,11), and overtyping "he" leaves it on (0,13). The OIA shows that
  // one-based as row 1, column 14.
  ASSERT_EQ(Type("Hi"), DPS_OK);
  EXPECT_EQ(demo::CvsText(demo::FieldRecord(block, 1).pending), "Hillo world");
  EXPECT_EQ(ImageRow(0), " Name:     Hillo world");
  // Row 1 of 8, column 14 of 80: each number as wide as the largest.
  EXPECT_EQ(Oia().substr(80 - 4), "1/14");
  DpsSetOptions(0xAB, 0x09 | kDpsOpt2ShowField);
  ASSERT_EQ(Key(kPrimRightPhysical), DPS_OK);
  EXPECT_EQ(Oia().substr(80 - 9), "1002 1/15");
}

TEST_F(DpsKeysTest, InsertMode2GrowsToMaximumLength) {
  Start(8, 80);
  const MemHandle block = Connect({{0, 0, 6, 0, "abc", 8}});
  ASSERT_EQ(DpsSetCsrPos(0, 0, 1, 0), DPS_OK);
  ASSERT_EQ(Key(kPrimInsLogical), DPS_OK);
  // The data is columns 1 to 5 with a maximum of 8. The dead key inserts 1 without moving the
  // cursor, so "2345" goes in before it, and the resulting eight characters fill the maximum.
  ASSERT_EQ(Key(kPrimAsciiDead, '1'), DPS_OK);
  ASSERT_EQ(Type("2345"), DPS_OK);
  // The value is now eight characters, longer than the five cells shown.
  EXPECT_EQ(demo::CvsText(demo::FieldRecord(block, 0).pending),
            "2345"
            "1abc");
  ASSERT_EQ(DpsSetCsrPos(0, 0, 1, 0), DPS_OK);
  EXPECT_EQ(Key(kPrimAscii, 'X'), DPS_REJECTED);
  EXPECT_EQ(DpsIndicatorState(), kIndInsFull);
}

TEST_F(DpsKeysTest, EbcdicHexRows) {
  Start(8, 80);
  // "A" is 0xC1 in EBCDIC; a blank is 0x40.
  const MemHandle block = Connect({{0, 0, 5, 0, "A", 4, 1, 7},
                                   {1, 0, 5, 0, "", 4, kDpsTypeEbcdicHigh, 7, 0, 0},
                                   {2, 0, 5, 0, "", 4, kDpsTypeEbcdicLow, 7, 0, 0}});
  // The value "A" is padded with blanks to its maximum of 4, hence the three 4s in the high row
  // and the three 0s in the low row.
  EXPECT_EQ(ImageRow(1), " C444");
  EXPECT_EQ(ImageRow(2), " 1000");
  // Low digit 2 makes 0xC2, "B".
  ASSERT_EQ(DpsSetCsrPos(0, 2, 1, 0), DPS_OK);
  ASSERT_EQ(Key(kPrimAscii, '2'), DPS_OK);
  EXPECT_EQ(demo::CvsText(demo::FieldRecord(block, 0).pending), "B");
  EXPECT_EQ(ImageRow(0), " B");
}

int g_scroll_requests[8];
int g_scroll_answer = 1;
// Counts each request by its number. A nonzero answer means the exit scrolled, so the cursor stays
// where it was.
int ScrollExit(uint16_t request, uint16_t part, const DpsCursor*) {
  ++g_scroll_requests[request];
  EXPECT_EQ(part, 1);
  return g_scroll_answer;
}

TEST_F(DpsKeysTest, ScrollExitAtBounds) {
  Start(8, 80);
  Connect(Layout());
  ASSERT_EQ(DpsSetBounds(1, 1, 3, 10, 20), DPS_OK);  // rows 1-3, columns 10-29
  std::fill(std::begin(g_scroll_requests), std::end(g_scroll_requests), 0);
  g_scroll_answer = 1;
  DpsRegExit(1, &ScrollExit);
  struct Step {
    uint16_t row, col, primitive, request, want_row, want_col;
  };
  // Requests 1 to 4 come from Up, Down, Left and Right at the top, bottom, left and right edges of
  // the bounds, and the cursor stays. A move inside the bounds, or one from a row outside them,
  // makes no request and moves the cursor.
  const Step steps[] = {
      {1, 15, kPrimUpLogical, 1, 1, 15},   {3, 15, kPrimDownLogical, 2, 3, 15},
      {2, 10, kPrimLeftLogical, 3, 2, 10}, {2, 29, kPrimRightLogical, 4, 2, 29},
      {2, 15, kPrimUpLogical, 0, 1, 15},   {5, 15, kPrimUpLogical, 0, 4, 15},  // inside / outside
  };
  for (const Step& s : steps) {
    std::fill(std::begin(g_scroll_requests), std::end(g_scroll_requests), 0);
    ASSERT_EQ(DpsSetCsrPos(0, s.row, s.col, 0), DPS_OK);
    EXPECT_EQ(Key(s.primitive), DPS_OK);
    EXPECT_EQ(Cursor().row, s.want_row);
    EXPECT_EQ(Cursor().column, s.want_col);
    EXPECT_EQ(g_scroll_requests[s.request], s.request == 0 ? 0 : 1);
  }
  // An exit that does not scroll lets the cursor move.
  g_scroll_answer = 0;
  ASSERT_EQ(DpsSetCsrPos(0, 1, 15, 0), DPS_OK);
  EXPECT_EQ(Key(kPrimUpLogical), DPS_OK);
  EXPECT_EQ(Cursor().row, 0);
  DpsRegExit(1, nullptr);
}

int g_moves = 0;
DpsCode g_nested_rc = 0;
// The nested DpsApplyKey records what a key applied from inside the exit returns. The nonzero
// answer for column 5 keeps the OIA showing the old position.
int CursorExit(uint16_t, uint16_t, const DpsCursor* cursor) {
  ++g_moves;
  KeyRecord key;
  g_nested_rc = DpsApplyKey(&key, kPrimNop, 0);
  return cursor->column == 5 ? 1 : 0;
}

TEST_F(DpsKeysTest, CursorMoveExitAndReentry) {
  Start(8, 80);
  Connect(Layout());
  g_moves = 0;
  // DpsRegExit returns the exit it replaces: none at first, and CursorExit at the end.
  EXPECT_EQ(DpsRegExit(2, &CursorExit), nullptr);
  ASSERT_EQ(DpsSetCsrPos(0, 2, 3, 0), DPS_OK);
  ASSERT_EQ(Key(kPrimRightPhysical), DPS_OK);
  EXPECT_EQ(g_moves, 1);
  EXPECT_EQ(g_nested_rc, DPS_REENTERED);
  // The move from (2,3) to (2,4) shows as row 3, column 5. The second move reaches column 5, which
  // the exit answers with 1.
  EXPECT_EQ(Oia().substr(76), "3/ 5");
  // A nonzero answer keeps the old position in the OIA.
  ASSERT_EQ(Key(kPrimRightPhysical), DPS_OK);
  EXPECT_EQ(Oia().substr(76), "3/ 5");
  EXPECT_EQ(Key(kPrimNop), DPS_OK);
  EXPECT_EQ(g_moves, 2);  // no movement, no call
  EXPECT_EQ(DpsRegExit(2, nullptr), &CursorExit);
}

// Tab stops of a part: on their rows and inside an unprotected field's
// data, Tab and Backtab stop at them before leaving the field; the stops
// are a copy, and a null array clears them.
TEST_F(DpsKeysTest, TabStopsInsideFields) {
  Start(8, 80);
  Connect(Layout());
  {
    const uint16_t columns[] = {5, 14, 20, 29, 40};
    DpsTabArray tabs;
    tabs.first_row = 0;
    tabs.end_row = 1;
    tabs.count = 5;
    tabs.columns = columns;
    ASSERT_EQ(DpsSetTabArray(1, &tabs), DPS_OK);
  }
  struct Step {
    uint16_t row, col, primitive, want_row, want_col;
  };
  // end_row 1 limits the stops to row 0. Field 1's data is columns 11 to 30, so stops 14, 20 and
  // 29 lie inside it. Tab from 29 finds no further stop and goes on to field 2.
  const Step steps[] = {
      {0, 11, kPrimTab, 0, 14},     {0, 14, kPrimTab, 0, 20},     {0, 20, kPrimTab, 0, 29},
      {0, 29, kPrimTab, 1, 11},  // past the last stop in the field: the next field
      {0, 25, kPrimBacktab, 0, 20}, {0, 14, kPrimBacktab, 0, 11},  // no stop before: its start
      {0, 3, kPrimTab, 0, 11},                                     // a protected field has no stops
      {1, 12, kPrimTab, 1, 27},                                    // a row without stops
  };
  for (const Step& s : steps) {
    ASSERT_EQ(DpsSetCsrPos(0, s.row, s.col, 0), DPS_OK);
    EXPECT_EQ(Key(s.primitive), DPS_OK);
    EXPECT_EQ(Cursor().row, s.want_row) << s.row << "," << s.col;
    EXPECT_EQ(Cursor().column, s.want_col) << s.row << "," << s.col;
  }
  // With the stops cleared, Tab from field 1's start goes straight to row 1.
  ASSERT_EQ(DpsSetTabArray(1, nullptr), DPS_OK);
  ASSERT_EQ(DpsSetCsrPos(0, 0, 11, 0), DPS_OK);
  EXPECT_EQ(Key(kPrimTab), DPS_OK);
  EXPECT_EQ(Cursor().row, 1);
}

TEST_F(DpsKeysTest, HorizontalScrollBothWays) {
  Start(8, 80);
  const MemHandle block = Connect(Layout());
  ASSERT_EQ(DpsSetCsrPos(0, 6, 15, 0), DPS_OK);
  // Maximum 12, five shown: the field scrolls until offset 7.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(Key(kPrimRightLogical), DPS_OK);
  // Ten right moves from the last shown cell scroll one cell each until offset 7, which is 12
  // minus the five cells shown. The ten-character value then shows only "789".
  EXPECT_EQ(demo::FieldRecord(block, 8).scroll_offset, 7);
  EXPECT_EQ(ImageRow(6), "           789");
  ASSERT_EQ(DpsSetCsrPos(0, 6, 11, 0), DPS_OK);
  // On the first shown cell, LeftLogical scrolls back one cell to offset 6 instead of moving the
  // cursor. The dead key then replaces the '6' at offset 6 with 'x'.
  ASSERT_EQ(Key(kPrimLeftLogical), DPS_OK);
  EXPECT_EQ(demo::FieldRecord(block, 8).scroll_offset, 6);
  EXPECT_EQ(Cursor().column, 11);
  // Typing on a scrolled field changes the character shown under the cursor.
  ASSERT_EQ(Key(kPrimAsciiDead, 'x'), DPS_OK);
  EXPECT_EQ(demo::CvsText(demo::FieldRecord(block, 8).pending), "012345x789");
}

}  // namespace
}  // namespace qved::test
