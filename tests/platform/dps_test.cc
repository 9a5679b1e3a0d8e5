// The display services' API: initialisation, argument checks, parts,
// connecting field blocks, the modified-field chain, colours, the OIA and
// what reaches the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "dps_demo_fixture.hh"
#include "memory/mem_state.hh"

namespace qved::test {
namespace {

using demo::FieldSpec;

// Field indices follow list order, and the tests rely on it. Field 3 is the city value, field 4 is
// the hex data "AB" on row 3, and fields 5 and 6 are its high-digit and low-digit rows, each
// marked with kDpsTypeHexHigh or kDpsTypeHexLow.
std::vector<FieldSpec> Form() {
  return {
      {0, 0, 10, kDpsAttrProtected | 1, "Name:"},
      {0, 10, 21, 1, "hello world", 20},
      {2, 0, 10, kDpsAttrProtected, "City:"},
      {2, 10, 11, 0, "Paris", 10},
      {3, 10, 11, 0, "AB", 10, 1, 1},
      {4, 10, 11, 0, "", 10, kDpsTypeHexHigh, 1, 0, 4},
      {5, 10, 11, 0, "", 10, kDpsTypeHexLow, 1, 0, 4},
  };
}

class DpsTest : public DpsFixture {
 protected:
  // Holds everything a refused call must leave alone: the three buffers DpsCopyBuf can return (0
  // characters, 1 attributes, 2 map) plus the cursor cell. The defaulted == compares all four
  // members.
  struct Snapshot {
    std::vector<uint8_t> chars, attrs, map;
    uint16_t cursor_cell;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() {
    // The last row is the OIA, so only rows - 1 rows are copied. On an 8 by 80 screen that is 7 *
    // 80 = 560 cells per buffer.
    const size_t cells = static_cast<size_t>(mode_.rows - 1) * mode_.cols;
    Snapshot s{std::vector<uint8_t>(cells), std::vector<uint8_t>(cells),
               std::vector<uint8_t>(cells), 0};
    // EXPECT rather than ASSERT is used because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    EXPECT_EQ(DpsCopyBuf(0, s.chars.data()), DPS_OK);
    EXPECT_EQ(DpsCopyBuf(1, s.attrs.data()), DPS_OK);
    EXPECT_EQ(DpsCopyBuf(2, s.map.data()), DPS_OK);
    s.cursor_cell = Cursor().cell;
    return s;
  }
};

// The memory manager is initialised but DpsInit is not, so every refusal comes from the display
// services. The final CellsShown check proves that no refused call drew anything.
TEST_F(DpsTest, EveryCallBeforeInitIsRefused) {
  MemReset();
  ASSERT_EQ(MemInit(nullptr), MEM_OK);
  HeadlessTerminal screen(8, 80);
  SetActiveScreen(&screen);
  CvsBuffer<32> buffer;
  DpsCursor cursor;
  KeyRecord key;
  uint8_t bytes[1024];
  const uint16_t partition[] = {1, 7};
  const std::function<DpsCode()> calls[] = {
      [] { return DpsTerm(); },
      [&] { return DpsGetCurrColors(buffer); },
      [&] { return DpsSetCurrColors(buffer); },
      [] { return DpsLock(); },
      [] { return DpsClear(); },
      [&] { return DpsCopyBuf(0, bytes); },
      [&] { return DpsSetPart(partition); },
      [] { return DpsSetBounds(1, 0, 1, 0, 1); },
      [] { return DpsConnectPart(1, 0, 0); },
      [] { return DpsOvlyFld(1, 0, 0); },
      [&] { return DpsGetCsrPos(&cursor); },
      [] { return DpsSetCsrPos(0, 0, 0, 0); },
      [] { return DpsShow(0); },
      [] { return DpsSetBusy(0); },
      [&] { return DpsWriteOia(buffer, 0, 0); },
      [&] { return DpsApplyKey(&key, kPrimTab, 0); },
      [] { return DpsFirstMod(1); },
      [] { return DpsCommit(1); },
      [] { return DpsRollbackAll(1, 0); },
      [&] { return DpsPeekRow(0, buffer); },
  };
  for (const auto& call : calls) EXPECT_EQ(call(), DPS_NOTINIT);
  // DpsGetMode reports through its own return value rather than a DpsCode, and here it gives 1.
  EXPECT_EQ(DpsGetMode(nullptr), 1);
  EXPECT_EQ(DpsGetLastError(), DPS_NOTINIT);
  // Reading the last error also resets it: the first read gives DPS_NOTINIT and the second gives
  // DPS_OK.
  EXPECT_EQ(DpsGetLastError(), DPS_OK);
  EXPECT_EQ(screen.CellsShown(), 0u);
  SetActiveScreen(nullptr);
}

TEST_F(DpsTest, InitNestsAndShowsTheWaitIndicator) {
  Start(8, 80);
  EXPECT_EQ(mode_.rows, 8);
  EXPECT_EQ(mode_.cols, 80);
  EXPECT_EQ(mode_.cell_info, 0x108);
  CvsBuffer<16> name;
  std::memcpy(name.storage, "DPS_BUFR", 8);
  name->length = 8;
  // DpsInit creates a memory block named "DPS_BUFR" that MemFindName can locate. Its lifetime is
  // checked against the init nesting below.
  EXPECT_NE(MemFindName(name), kNullHandle);
  // What DpsInit sent: the OIA with the memory figure and the cursor
  // position; the busy indicator goes to the terminal as soon as it
  // changes (the fixture cleared it after DpsInit).
  EXPECT_EQ(term_->Row(7).substr(8, 6), "      ");
  // Row 7 is the OIA of an 8-row screen, and the busy text occupies columns 8 to 13. It reaches
  // the terminal at once, without a DpsShow.
  ASSERT_EQ(DpsSetBusy(kIndWait), DPS_OK);
  EXPECT_EQ(term_->Row(7).substr(8, 6), "X WAIT");
  EXPECT_EQ(term_->Row(7)[20], 'K');
  EXPECT_EQ(term_->Row(7).substr(76), "1/ 1");
  EXPECT_EQ(term_->AttrAt(7, 0), 0x1F);

  // A second DpsInit nests and reports the same mode. The named block survives the first DpsTerm
  // and is freed only by the matching second one; a third DpsTerm is refused.
  DpsModeRecord again{};
  EXPECT_EQ(DpsInit(&again), DPS_OK);
  EXPECT_EQ(again.rows, 8);
  EXPECT_EQ(DpsTerm(), DPS_OK);
  EXPECT_NE(MemFindName(name), kNullHandle);
  EXPECT_EQ(DpsTerm(), DPS_OK);
  EXPECT_EQ(MemFindName(name), kNullHandle);
  EXPECT_EQ(DpsTerm(), DPS_NOTINIT);
}

// Each call below must return DPS_INVARG and leave the characters, attributes, map and cursor
// exactly as they were before.
TEST_F(DpsTest, BadArgumentsChangeNothing) {
  Start(8, 80);
  const MemHandle block = Connect(Form());
  ASSERT_EQ(DpsSetCsrPos(0, 2, 12, 0), DPS_OK);
  // Each block breaks one layout rule on the 8 by 80 screen. Column 75 plus width 10 passes column
  // 80, row 7 is the OIA row, column 80 is one past the last, and a width of 0 is refused.
  const MemHandle too_wide = demo::BuildFieldBlock(sp_, {{6, 75, 10, 0, "x"}});
  const MemHandle bad_row = demo::BuildFieldBlock(sp_, {{7, 0, 10, 0, "x"}});
  const MemHandle bad_col = demo::BuildFieldBlock(sp_, {{0, 80, 1, 0, "x"}});
  const MemHandle zero_width = demo::BuildFieldBlock(sp_, {{0, 0, 0, 0, "x"}});
  // A partition is a count followed by that many heights, and the heights must sum to the 7 usable
  // rows. {2,3,3} sums to 6 and {2,4,4} to 8. A count of 0 is refused, as is a count of 9, and so
  // is a part of height 0 even though 7 + 0 = 7.
  const uint16_t sum_short[] = {2, 3, 3};
  const uint16_t sum_long[] = {2, 4, 4};
  const uint16_t none[] = {0};
  const uint16_t nine[] = {9, 1, 1, 1, 1, 1, 1, 1, 0, 0};
  const uint16_t zero_height[] = {2, 7, 0};
  CvsBuffer<8> text;
  KeyRecord key;
  uint8_t bytes[1024];
  const Snapshot before = Take();
  const std::pair<const char*, std::function<DpsCode()>> calls[] = {
      {"partition short", [&] { return DpsSetPart(sum_short); }},
      {"partition long", [&] { return DpsSetPart(sum_long); }},
      {"no parts", [&] { return DpsSetPart(none); }},
      {"nine parts", [&] { return DpsSetPart(nine); }},
      {"zero height", [&] { return DpsSetPart(zero_height); }},
      {"bounds part 0", [] { return DpsSetBounds(0, 0, 1, 0, 1); }},
      {"bounds part 2", [] { return DpsSetBounds(2, 0, 1, 0, 1); }},
      {"bounds first row", [] { return DpsSetBounds(1, 7, 1, 0, 10); }},
      {"bounds rows", [] { return DpsSetBounds(1, 0, 8, 0, 10); }},
      {"bounds row end", [] { return DpsSetBounds(1, 5, 3, 0, 10); }},
      {"bounds first col", [] { return DpsSetBounds(1, 0, 1, 80, 1); }},
      {"bounds col end", [] { return DpsSetBounds(1, 0, 1, 70, 11); }},
      {"bounds no cols", [] { return DpsSetBounds(1, 0, 1, 0, 0); }},
      {"cursor on oia", [] { return DpsSetCsrPos(0, 7, 0, 1); }},
      {"cursor row in part", [] { return DpsSetCsrPos(1, 7, 0, 1); }},
      {"cursor part", [] { return DpsSetCsrPos(2, 0, 0, 1); }},
      {"cursor column", [] { return DpsSetCsrPos(0, 0, 80, 1); }},
      {"connect part 2", [&] { return DpsConnectPart(2, block, 0); }},
      {"field too wide", [&] { return DpsConnectPart(1, too_wide, 0); }},
      {"field row", [&] { return DpsConnectPart(1, bad_row, 0); }},
      {"field column", [&] { return DpsConnectPart(1, bad_col, 0); }},
      {"field width", [&] { return DpsConnectPart(1, zero_width, 0); }},
      {"overlay field", [] { return DpsOvlyFld(1, 99, 0); }},
      {"overlay hex row", [] { return DpsOvlyFld(1, 5, 0); }},
      {"overlay mode", [] { return DpsOvlyFld(1, 1, 2); }},
      {"primitive 84", [&] { return DpsApplyKey(&key, 84, 0); }},
      {"primitive 200", [&] { return DpsApplyKey(&key, 201, 0); }},
      {"busy 8", [] { return DpsSetBusy(8); }},
      {"oia column", [&] { return DpsWriteOia(text, 80, 1); }},
      {"peek row", [&] { return DpsPeekRow(8, text); }},
      {"copy what", [&] { return DpsCopyBuf(3, bytes); }},
      {"update part", [] { return DpsUpdatePart(3); }},
      {"tab array part", [] { return DpsSetTabArray(9, nullptr); }},
      {"first mod part", [] { return DpsFirstMod(0); }},
  };
  // Take() runs after every call, so one call that changes state fails only its own named
  // expectation.
  for (const auto& [name, call] : calls) {
    EXPECT_EQ(call(), DPS_INVARG) << name;
    EXPECT_TRUE(Take() == before) << name;
  }
  EXPECT_EQ(DpsGetErrorInfo()->code, DPS_INVARG);
  EXPECT_EQ(DpsGetErrorInfo()->api, 28);  // the last failing call, DpsFirstMod
}

// With {2,3,4}, part 1 covers rows 0 to 2 and part 2 covers rows 3 to 6. The first cell of each
// part carries the same map value, and cell 1 holds 0.
TEST_F(DpsTest, PartsAreLaidOutTopToBottom) {
  Start(8, 80);
  const uint16_t partition[] = {2, 3, 4};
  ASSERT_EQ(DpsSetPart(partition), DPS_OK);
  std::vector<uint8_t> map(7 * 80);
  ASSERT_EQ(DpsCopyBuf(2, map.data()), DPS_OK);
  EXPECT_EQ(map[0], 0x85);
  EXPECT_EQ(map[3 * 80], 0x85);
  EXPECT_EQ(map[1], 0);
  // Row 0 of part 2 is screen row 3, and the field at column 5 shows its text from column 6. Part
  // 1 has no block connected, so row 0 stays blank.
  Connect({{0, 5, 6, 0, "top"}}, 2);
  EXPECT_EQ(ImageRow(3), "      top");
  EXPECT_EQ(ImageRow(0), "");
  // Cursor rows are relative to the part: row 1 of part 2 becomes screen row 4.
  ASSERT_EQ(DpsSetCsrPos(2, 1, 0, 0), DPS_OK);
  EXPECT_EQ(Cursor().row, 4);
  EXPECT_EQ(Cursor().part, 2);
  // Rows 1 to 3 fit the 4-row part (1 + 3 = 4) and all 80 columns fit the screen, so the call is
  // accepted.
  ASSERT_EQ(DpsSetBounds(2, 1, 3, 0, 80), DPS_OK);
  // Disconnecting clears the part.
  ASSERT_EQ(DpsDisconnectPart(2), DPS_OK);
  EXPECT_EQ(ImageRow(3), "");
}

// Typing happens in the city first and the name second, yet the walk returns the name (row 0)
// before the city (row 2). Committing inside the loop does not break DpsNextMod.
TEST_F(DpsTest, ModifiedFieldsWalkInScreenOrderAndCommit) {
  Start(8, 80);
  const MemHandle block = Connect(Form());
  ASSERT_EQ(DpsSetCsrPos(0, 2, 11, 0), DPS_OK);
  ASSERT_EQ(Type("Rome "), DPS_OK);
  ASSERT_EQ(DpsSetCsrPos(0, 0, 11, 0), DPS_OK);
  // "J" replaces the "h" at column 11 rather than being inserted, which gives "Jello world".
  ASSERT_EQ(Type("J"), DPS_OK);
  EXPECT_EQ(demo::BlockHeader(block).mod_count, 2);

  std::vector<std::string> walked;
  for (DpsCode rc = DpsFirstMod(1); rc == DPS_OK; rc = DpsNextMod(1)) {
    const DpsFieldBlockHeader h = demo::BlockHeader(block);
    walked.push_back(demo::CvsText(demo::FieldRecord(block, h.current_field).pending));
    // While the walk is in progress, the header's current offset always matches the offset of its
    // current field.
    EXPECT_EQ(h.current_offset, DpsFieldOffset(h.current_field));
    ASSERT_EQ(DpsCommit(1), DPS_OK);
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"Jello world", "Rome "}));
  const DpsField city = demo::FieldRecord(block, 3);
  EXPECT_EQ(city.pending, kNullHandle);
  EXPECT_EQ(demo::CvsText(city.value), "Rome ");
  EXPECT_EQ(demo::BlockHeader(block).mod_count, 0);
  // Once every field is committed, both the walk and DpsCommit answer DPS_NOMOD, and that code
  // becomes the last error.
  EXPECT_EQ(DpsFirstMod(1), DPS_NOMOD);
  EXPECT_EQ(DpsCommit(1), DPS_NOMOD);
  EXPECT_EQ(DpsGetLastError(), DPS_NOMOD);
}

TEST_F(DpsTest, RollbackRestoresTheDrawnText) {
  Start(8, 80);
  const MemHandle block = Connect(Form());
  // This first DpsShow sends the untouched form. The typing that follows changes only the image
  // until the second DpsShow, which row 2 confirms.
  ASSERT_EQ(DpsShow(0), DPS_OK);
  ASSERT_EQ(DpsSetCsrPos(0, 2, 11, 0), DPS_OK);
  ASSERT_EQ(Type("Oslo!"), DPS_OK);
  EXPECT_EQ(ImageRow(2), " City:     Oslo!");
  ASSERT_EQ(DpsShow(0), DPS_OK);
  EXPECT_EQ(term_->Row(2), " City:     Oslo!");
  ASSERT_EQ(DpsFirstMod(1), DPS_OK);
  // DpsRollback takes effect on the field that DpsFirstMod made current.
  ASSERT_EQ(DpsRollback(1, 1), DPS_OK);
  EXPECT_EQ(ImageRow(2), " City:     Paris");
  // Redraw mode 1 sent the part to the screen without a DpsShow.
  EXPECT_EQ(term_->Row(2), " City:     Paris");
  EXPECT_EQ(demo::FieldRecord(block, 3).pending, kNullHandle);
  EXPECT_EQ(demo::BlockHeader(block).mod_count, 0);
}

TEST_F(DpsTest, HexGroupCommitsAndRollsBackTogether) {
  Start(8, 80);
  const MemHandle block = Connect(Form());
  // A 6 typed over the high digit of "A" (0x41) gives 0x61, which is "a". Row 4 then reads "64"
  // followed by eight "2"s, the high digit of the blank padding (0x20) in the 10-wide field.
  ASSERT_EQ(DpsSetCsrPos(0, 4, 11, 0), DPS_OK);  // high digit of "A"
  ASSERT_EQ(Type("6"), DPS_OK);
  EXPECT_EQ(ImageRow(3), "           aB");
  EXPECT_EQ(ImageRow(4), "           6422222222");
  // Only the data field is modified; its hex rows show its pending value.
  EXPECT_EQ(demo::BlockHeader(block).mod_count, 1);
  ASSERT_EQ(DpsRollbackAll(1, 0), DPS_OK);
  EXPECT_EQ(ImageRow(3), "           AB");
  EXPECT_EQ(ImageRow(4), "           4422222222");
  ASSERT_EQ(DpsSetCsrPos(0, 4, 11, 0), DPS_OK);
  // A 5 gives 0x51, which is "Q". After commit and redraw, the low-digit row reads 1 and 2 for
  // "QB" (0x51, 0x42), then 0 for each blank.
  ASSERT_EQ(Type("5"), DPS_OK);
  ASSERT_EQ(DpsCommitAll(1), DPS_OK);
  const DpsField data = demo::FieldRecord(block, 4);
  EXPECT_EQ(demo::CvsText(data.value), "QB");
  // The hex rows follow the committed value.
  EXPECT_EQ(demo::FieldRecord(block, 5).value, data.value);
  // Row 5 is checked after DpsUpdatePart, which shows the low-digit row with the committed value.
  ASSERT_EQ(DpsUpdatePart(1), DPS_OK);
  EXPECT_EQ(ImageRow(5), "           1200000000");
}

TEST_F(DpsTest, ColourTablesAndWorkingSet) {
  Start(8, 80);
  Connect(Form());
  // The colour table is 22 bytes, and byte 0 switches between the colour set and the monochrome
  // set.
  CvsBuffer<22> table;
  ASSERT_EQ(DpsGetDfltColors(table), DPS_OK);
  const uint8_t expected[22] = {1,    0,    0x07, 0x07, 0x07, 0x0F, 0x07, 0x07, 0x0F, 0x0F, 0x07,
                                0x70, 0x07, 0x0A, 0x0A, 0x0C, 0x07, 0x0B, 0x0E, 0x0F, 0x07, 0x1F};
  ASSERT_EQ(table->length, 22);
  EXPECT_EQ(std::memcmp(table->text(), expected, 22), 0);
  std::vector<uint8_t> attrs(7 * 80);
  ASSERT_EQ(DpsCopyBuf(1, attrs.data()), DPS_OK);
  EXPECT_EQ(attrs[1], 0x0B);   // protected variant 1
  EXPECT_EQ(attrs[11], 0x0A);  // unprotected variant 1
  EXPECT_EQ(attrs[79], 0x0B);  // part background

  // Switch off: the monochrome set applies, and everything is redrawn.
  table->text()[0] = 0;
  table->text()[3] = 0x70;  // monochrome slot 1
  // DpsSetCurrColors changes the attribute buffer at once: the cells read after it already use the
  // new set.
  ASSERT_EQ(DpsSetCurrColors(table), DPS_OK);
  ASSERT_EQ(DpsCopyBuf(1, attrs.data()), DPS_OK);
  EXPECT_EQ(attrs[1], 0x07);
  EXPECT_EQ(attrs[11], 0x70);
  CvsBuffer<22> current;
  // The current table returns the bytes that were set, while DpsGetDfltColors still returns the
  // unchanged defaults.
  ASSERT_EQ(DpsGetCurrColors(current), DPS_OK);
  EXPECT_EQ(current->text()[3], 0x70);
  ASSERT_EQ(DpsGetDfltColors(current), DPS_OK);
  EXPECT_EQ(current->text()[3], 0x07);
  // A table one byte short of 22 is refused.
  table->length = 21;
  EXPECT_EQ(DpsSetCurrColors(table), DPS_INVARG);
}

TEST_F(DpsTest, OiaWritesAndBusyStates) {
  Start(8, 80);
  CvsBuffer<16> text;
  std::memcpy(text.storage, "EDIT", 4);
  text->length = 4;
  // The last argument chooses whether the text is also sent to the terminal. With 0 it changes
  // only the OIA image; with 1 it reaches row 7 as well. The text goes from column 1, and column 0
  // stays blank.
  ASSERT_EQ(DpsWriteOia(text, 1, 0), DPS_OK);
  EXPECT_EQ(Oia().substr(0, 5), " EDIT");
  EXPECT_EQ(term_->Row(7).substr(0, 5), "     ");  // not shown yet
  ASSERT_EQ(DpsWriteOia(text, 1, 1), DPS_OK);
  EXPECT_EQ(term_->Row(7).substr(0, 5), " EDIT");
  const char* const kTexts[8] = {"      ",    "X WAIT", "X PROT",       "X INS>",
                                 "X \xAAHEX", "X PRNT", "X \x18\x19  ", "RECORD"};
  // Busy states 0 to 7 each have a six-column text at columns 8 to 13, and 8 is refused elsewhere.
  for (uint16_t state = 0; state < 8; ++state) {
    ASSERT_EQ(DpsSetBusy(state), DPS_OK);
    EXPECT_EQ(Oia().substr(8, 6), kTexts[state]) << state;
  }
  // A busy state turns insert mode off (option bit 0).
  ASSERT_EQ(DpsSetBusy(0), DPS_OK);
  // Insert mode is switched on first, so that DpsSetBusy(1) has something to turn off.
  ASSERT_EQ(Key(kPrimInsLogical), DPS_OK);
  ASSERT_EQ(DpsSetBusy(1), DPS_OK);
  EXPECT_EQ(DpsInsertMode(), 0);
  // The memory figure: free storage in K, right-aligned in six columns.
  ASSERT_EQ(DpsShow(2), DPS_OK);
  const std::string memory = term_->Row(7).substr(14, 7);
  EXPECT_EQ(memory.back(), 'K');
  // The free bytes are rounded to the nearest K and capped at six digits. 1535 bytes gives (1535 +
  // 512) & ~1023 = 1024, which is 1K; 1536 gives 2048, which is 2K. The number fills columns 14 to
  // 19 and "K" sits at column 20.
  const uint32_t k = ((MemAvail() + 512) & ~1023u) / 1024;
  EXPECT_EQ(std::stoul(memory.substr(0, 6)), std::min<uint32_t>(k, 999999));
}

TEST_F(DpsTest, OverlayShowsOnlyTheField) {
  Start(8, 80);
  const MemHandle block = Connect(Form());
  ASSERT_EQ(DpsShow(0), DPS_OK);
  const uint64_t shown = term_->CellsShown();
  {
    // The value is written directly, and modified() notifies the memory manager of the write
    // before the lock is released.
    MemLocked<Cvs> v(demo::FieldRecord(block, 3).value);
    std::memcpy(v->text(), "Lyon ", 5);
    v.modified();
  }
  ASSERT_EQ(DpsOvlyFld(1, 3, 1), DPS_OK);
  EXPECT_EQ(term_->Row(2), " City:     Lyon");
  // Mode 1 sends only the field: 11 cells, the width of field 3, rather than the whole screen. The
  // overlay attribute bit is cleared afterwards.
  EXPECT_EQ(term_->CellsShown() - shown, 11u);
  EXPECT_EQ(demo::FieldRecord(block, 3).attribute & kDpsAttrOverlay, 0);
}

TEST_F(DpsTest, GoldenScreen) {
  Start(8, 80);
  Connect(Form());
  ASSERT_EQ(DpsSetCsrPos(0, 0, 11, 0), DPS_OK);
  ASSERT_EQ(Type("J"), DPS_OK);
  ASSERT_EQ(DpsShow(0), DPS_OK);
  // Text(true) follows each row with an "@" line of attribute runs. The counts on each line add up
  // to 80, for example 10 + 21 + 49.
  const std::string text = term_->Text(true);
  const std::string expected_rows =
      " Name:     Jello world\n"
      "@ 0B*10 0A*21 0B*49\n"
      "\n"
      "@ 0B*80\n"
      " City:     Paris\n"
      "@ 07*21 0B*59\n";
  EXPECT_EQ(text.substr(0, expected_rows.size()), expected_rows);
  EXPECT_EQ(term_->CursorRow(), 0);
  // Typing "J" at column 11 moved the terminal cursor on to column 12.
  EXPECT_EQ(term_->CursorCol(), 12);
}

TEST_F(DpsTest, ResizeIsNoticedAndAdopted) {
  Start(8, 80);
  Connect(Form());
  DpsModeRecord mode{};
  EXPECT_EQ(DpsGetMode(&mode), 0);
  EXPECT_FALSE(DpsModeChanged());
  term_->Resize(10, 100);
  // DpsGetMode reports the new size straight away. DpsModeChanged stays true until DpsAdoptMode
  // takes the new size.
  EXPECT_EQ(DpsGetMode(&mode), 0);
  EXPECT_EQ(mode.rows, 10);
  EXPECT_TRUE(DpsModeChanged());
  ASSERT_EQ(DpsAdoptMode(), DPS_OK);
  EXPECT_FALSE(DpsModeChanged());
  const uint16_t partition[] = {2, 4, 5};
  // After adopting 10 rows, a partition must sum to 9 usable rows (4 + 5), and the OIA moves to
  // row 9.
  EXPECT_EQ(DpsSetPart(partition), DPS_OK);
  ASSERT_EQ(DpsShow(0), DPS_OK);
  EXPECT_EQ(term_->Row(9).substr(8, 6), "X WAIT");
}

TEST_F(DpsTest, AVeryLargeTerminalIsUsedUpToTheRowsThatFit) {
  // 300 columns by 80 rows needs more than one segment: the image keeps the
  // 72 rows that fit, and that is not a change of mode.
  Start(80, 300);
  EXPECT_EQ(mode_.rows, 72);
  EXPECT_EQ(mode_.cols, 300);
  EXPECT_EQ(DpsGetMode(nullptr), 0);
  EXPECT_FALSE(DpsModeChanged());
  // Row 70, column 299 is the last cell before the OIA (72 rows, the last of them the OIA). Moving
  // right from it wraps to cell 0.
  ASSERT_EQ(DpsSetCsrPos(0, 70, 299, 0), DPS_OK);
  ASSERT_EQ(Key(kPrimRightPhysical), DPS_OK);
  EXPECT_EQ(Cursor().cell, 0);
}

TEST_F(DpsTest, FieldBlocksInADebuggingSubpool) {
  // Blocks with debugging prefixes catch a change without notice; the
  // services' writes into field blocks and values must all be notified.
  Start(8, 80);
  // The debugging subpool replaces sp_ before Connect, so the field blocks and their values are
  // built inside it.
  sp_ = MemCreateSp(65536, 65536, MEM_SP_XDEBUG, 18);
  ASSERT_NE(sp_, 0);
  Connect(Form());
  ASSERT_EQ(Key(kPrimHome), DPS_OK);
  ASSERT_EQ(Type("Ann"), DPS_OK);
  ASSERT_EQ(Key(kPrimTab), DPS_OK);
  ASSERT_EQ(Key(kPrimDelLogical), DPS_OK);
  ASSERT_EQ(DpsSetCsrPos(0, 4, 11, 0), DPS_OK);
  ASSERT_EQ(Type("7"), DPS_OK);
  ASSERT_EQ(DpsFirstMod(1), DPS_OK);
  ASSERT_EQ(DpsRollback(1, 1), DPS_OK);
  ASSERT_EQ(DpsCommitAll(1), DPS_OK);
  ASSERT_EQ(DpsUpdatePart(1), DPS_OK);
  // A zero dump reason and a zero sticky code mean that the subpool's checks found no change that
  // was made without notice.
  EXPECT_EQ(MemGetPageInfo()->dump_reason, 0);
  EXPECT_EQ(MemGetPageInfo()->sticky_code, 0);
}

TEST_F(DpsTest, EveryCallIsTraced) {
  MemReset();
  MemOptions options = MemDefaultOptions();
  // A trace buffer is requested, and time entries are switched off.
  options.trace_length = 8192;
  options.global_options |= MEM_OPT_NO_TIME_ENTRIES;
  ASSERT_EQ(MemInit(&options), MEM_OK);
  term_ = std::make_unique<HeadlessTerminal>(8, 80);
  SetActiveScreen(term_.get());
  ASSERT_EQ(DpsInit(&mode_), DPS_OK);
  DpsCursor cursor;
  ASSERT_EQ(DpsGetCsrPos(&cursor), DPS_OK);
  EXPECT_EQ(DpsSetCsrPos(0, 99, 0, 0), DPS_INVARG);
  const MemStateView view = MemGetStateView();
  int get_entries = 0, set_entries = 0;
  // Trace entries are 8 bytes each and start at kTraceFirstEntry. Only API entries are counted.
  for (size_t at = kTraceFirstEntry; at + 8 <= view.trace.size(); at += 8) {
    MemTraceEntry e;
    std::memcpy(&e, view.trace.data() + at, 8);
    if (e.type != kTraceApi) continue;
    if (e.data[0] == 0x216) ++get_entries;
    if (e.data[0] == 0x217) ++set_entries;
  }
  // A call refused with DPS_INVARG is still traced on both entry and exit.
  EXPECT_EQ(get_entries, 2);  // entry and exit
  EXPECT_EQ(set_entries, 2);
}

}  // namespace
}  // namespace qved::test
