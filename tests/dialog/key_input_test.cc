// Key events, the definition language, the key stack and the input loop
// over a headless screen with one input field.
#include "dialog/key_input.hh"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dialog/key_codes.hh"
#include "dialog/key_definition.hh"
#include "dialog/key_stack.hh"
#include "dialog/key_table.hh"
#include "dialog/msg_show.hh"
#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "memory/mem_lock.hh"
#include "memory/mem_mgr.hh"
#include "platform/dps.hh"
#include "platform/headless.hh"
#include "platform/keyboard.hh"
#include "platform/keyboard_codes.hh"
#include "platform/os_break.hh"

namespace qved {
namespace {

TEST(KeyCodesTest, NormalisationTable) {
  struct Case {
    uint16_t code;
    uint16_t primary;
    bool has_alternative;
    uint16_t alternative;
    KeyKind kind;
  };
  const Case cases[] = {
      {0x1E61, 0x1E61, true, 0xFF61, KeyKind::kCharacter},  // "a"
      {0x4DE0, 0x4DE0, true, 0x4D00, KeyKind::kFunction},   // grey cursor right
      {0x47E1, 0x47E1, true, 0x4700, KeyKind::kFunction},   // 0xE1 likewise
      {0x0041, 0x0041, false, 0, KeyKind::kCharacter},      // character, no scan
      {0x3B00, 0x3B00, false, 0, KeyKind::kFunction},       // F1
      {0x0000, 0xFFFF, false, 0, KeyKind::kNoKey},          // shift-key event
      {0xFF61, 0xFF61, false, 0, KeyKind::kCharacter},      // pushed character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const KeyEvent e = NormaliseKey(c.code);
    EXPECT_EQ(e.primary, c.primary);
    EXPECT_EQ(e.has_alternative, c.has_alternative);
    if (c.has_alternative) {
      EXPECT_EQ(e.alternative, c.alternative);
    }
    EXPECT_EQ(e.kind, c.kind);
  }
}

TEST(PrimitiveTableTest, CodesAreTwiceThePosition) {
  EXPECT_EQ(PrimitiveCode("ENTER"), 2);
  EXPECT_EQ(PrimitiveCode("ASCII"), 8);
  EXPECT_EQ(PrimitiveCode("RIGHT_WORD"), 26);
  EXPECT_EQ(PrimitiveCode("TAB"), 28);
  EXPECT_EQ(PrimitiveCode("ERASE_INPUT_LOGICAL"), 50);
  EXPECT_EQ(PrimitiveCode("INS_PHYSICAL"), 52);
  EXPECT_EQ(PrimitiveCode("RIGHT_WORD_END"), 82);
  EXPECT_EQ(PrimitiveCode("enter"), 0);
  EXPECT_EQ(PrimitiveCode(""), 0);
  for (uint16_t code = 2; code <= 82; code += 2)
    EXPECT_EQ(PrimitiveCode(PrimitiveName(code)), code);
}

TEST(KeyStackTest, TwoLevelsNestAndAThirdClearsTheStack) {
  KeyStackClear();
  ASSERT_EQ(KeyPush(std::string("a\xff"
                                "b\xff",
                                4)),
            1);
  uint16_t code = 0;
  ASSERT_TRUE(KeyStackNext(&code));
  EXPECT_EQ(code, 0xFF61);
  // A key from the first level may push a second one.
  ASSERT_EQ(KeyPush(std::string("c\xff"
                                "d\xff",
                                4)),
            1);
  EXPECT_EQ(KeyStackDepth(), 2);
  ASSERT_TRUE(KeyStackNext(&code));  // innermost first
  EXPECT_EQ(code, 0xFF63);
  // A key from the second level may not push a third.
  EXPECT_EQ(KeyPush(std::string("e\xff", 2)), 0);
  EXPECT_EQ(KeyStackDepth(), 0);
  EXPECT_FALSE(KeyStackNext(&code));
}

TEST(KeyStackTest, LevelCountsWhereTheKeyCameFromEvenWhenItsSequenceIsUsedUp) {
  KeyStackClear();
  ASSERT_EQ(KeyPush(std::string("a\xff", 2)), 1);
  uint16_t code = 0;
  ASSERT_TRUE(KeyStackNext(&code));
  EXPECT_EQ(KeyStackDepth(), 0);
  ASSERT_EQ(KeyPush(std::string("b\xff", 2)), 1);  // level 2
  ASSERT_TRUE(KeyStackNext(&code));
  EXPECT_EQ(KeyPush(std::string("c\xff", 2)), 0);  // would be level 3
  KeyStackNoteKeyboardKey();
  EXPECT_EQ(KeyPush(std::string("d\xff", 2)), 1);
  KeyStackClear();
}

// A headless terminal on which Ctrl+C can be pressed while a key is awaited.
class ScriptedTerminal : public HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  KeyRead Read(PcKey& key, bool wait) override {
    if (wait && press_ctrl_c_while_waiting) raise(SIGINT);
    return HeadlessTerminal::Read(key, wait);
  }
  bool press_ctrl_c_while_waiting = false;
};

// One screen of 8 rows by 80 columns with an input field on row 0 (data in
// columns 1 to 20) and the key table built from lines.
class KeyInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    term_ = std::make_unique<ScriptedTerminal>(8, 80);
    SetActiveScreen(term_.get());
    SetActiveKeyInput(term_.get());
    ASSERT_EQ(KeybdInit(), KEYBD_OK);
    DpsModeRecord mode{};
    ASSERT_EQ(DpsInit(&mode), DPS_OK);
    sp_ = MemCreateSp(65536, 65536, 0, 18);
    ASSERT_NE(sp_, 0);
    void* p = MemAllocLock(sp_, DpsFieldBlockSize(1), &block_);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0, DpsFieldBlockSize(1));
    auto* header = static_cast<DpsFieldBlockHeader*>(p);
    header->field_count = 1;
    header->current_field = 0xFFFF;
    auto* field = reinterpret_cast<DpsField*>(static_cast<char*>(p) + DpsFieldOffset(0));
    field->width = 21;
    field->flags = kDpsFieldDisplay;
    field->max_length = 20;
    (void)MemModUnlock(block_);
    ASSERT_EQ(DpsConnectPart(1, block_, 0), DPS_OK);
    ASSERT_EQ(DpsSetCsrPos(1, 0, 1, 0), DPS_OK);

    KeysForgetTable();
    KeyStackClear();
    profile_ = PoolCreate(PoolKind::kProfile);
    ASSERT_NE(profile_, kNullHandle);
    SetCurrentPool(PoolKind::kProfile, profile_);
    for (const char* line : {
             "X'0D1C' ENTER 'PRIMITIVE ENTER'",
             "X'1B01' ESC 'PRIMITIVE ROLLBACK'",
             "X'003B' PF01 1",
             "X'003C' PF02 'DATA ''abc'''",
             "X'003D' PF03 'KEYMACRO x{^M}y'",
             "X'003E' PF04 'PRIMITIVE ENTER X'",
             "X'003F' PF05 'KEYMACRO <{PF06}>'",
             "X'0040' PF06 'KEYMACRO [{PF07}]'",
             "X'0041' PF07 'KEYMACRO *'",
             "X'0042' PF08 'PRIMITIVE ASCII ''q'''",
             "X'0043' PF09 'KEYMACRO {NOSUCH}'",
             "X'0044' PF10 ''",
             "X'0085' PF11 'KEYMACRO a{ALT66}{HEX4300}{}{^m}'",
             "X'004D' RIGHT 'PRIMITIVE RIGHT_LOGICAL'",
             "X'004B' LEFT 'PRIMITIVE LEFT_LOGICAL'",
             "X'7AFF' ANY_Z 'DATA ''Z'''",
             "X'0054' SHIFT_PF01 'KEYMACRO a{SHIFT_PF01}'",
         }) {
      KeyFileLine key;
      ASSERT_TRUE(KeyParseLine(line, &key)) << line;
      ASSERT_TRUE(KeyStore(key, profile_));
    }
    beeps_.clear();
    previous_beep_ = KeySetBeepRoutine([](uint16_t frequency, uint16_t duration) {
      EXPECT_EQ(duration, 50);
      beeps_.push_back(frequency);
    });
    area_ = MsgArea{};
    MsgSetActiveArea(&area_);
  }
  void TearDown() override {
    MsgSetActiveArea(nullptr);
    (void)KeySetBeepRoutine(previous_beep_);
    (void)KeySetSplitLineCheck(nullptr);
    KeyStackClear();
    KeysUnload();
    PoolDestroy(profile_);
    while (KeybdNesting() > 0) (void)KeybdTerm();
    while (DpsTerm() == DPS_OK) {
    }
    SetActiveScreen(nullptr);
    SetActiveKeyInput(nullptr);
    MemReset();
  }
  // The field's text on the image: row 0 from column 1, trailing blanks cut.
  std::string Field() {
    CvsBuffer<256> row;
    EXPECT_EQ(DpsPeekRow(0, row), DPS_OK);
    std::string text(row->view().substr(1, 20));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  void Type(const char* script) { ASSERT_TRUE(term_->Type(script)) << script; }

  std::unique_ptr<ScriptedTerminal> term_;
  uint16_t sp_ = 0;
  MemHandle block_ = kNullHandle;
  TreeHandle profile_ = kNullHandle;
  MsgArea area_;
  KeyBeepRoutine previous_beep_ = nullptr;
  static std::vector<uint16_t> beeps_;
};
std::vector<uint16_t> KeyInputTest::beeps_;

TEST_F(KeyInputTest, TypedCharactersThenEnter) {
  Type("ab<Enter>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(KeyInputEnd(), InputEnd::kEnter);
  EXPECT_EQ(Field(), "ab");
  EXPECT_EQ(term_->PendingKeys(), 0u);
}

// Ctrl+C pressed while the keys of an action are awaited stops nothing: the
// keys around the presses all count, and nothing is left for the work the
// action starts to take as its own interruption, nor any request to end.
TEST_F(KeyInputTest, CtrlCWhileKeysAreAwaitedIsIgnored) {
  ASSERT_EQ(OsBreakOn(), kOsOk);
  OsClearBreak();
  term_->press_ctrl_c_while_waiting = true;
  Type("ab<Enter>");
  ASSERT_EQ(ReadAction(), 1);
  term_->press_ctrl_c_while_waiting = false;
  EXPECT_EQ(KeyInputEnd(), InputEnd::kEnter);
  EXPECT_EQ(Field(), "ab");
  EXPECT_EQ(*OsAbortFlag(), 0);
  EXPECT_FALSE(OsBreakPending());
  OsClearBreak();
  EXPECT_EQ(OsBreakOff(), kOsOk);
}

TEST_F(KeyInputTest, EachActionEndsAtItsKey) {
  Type("a<Esc>b<F1>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(KeyInputEnd(), InputEnd::kRollback);
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(KeyInputEnd(), InputEnd::kCommand);
  EXPECT_EQ(KeyPendingCommand(), "HELP");
  EXPECT_EQ(Field(), "ab");
  EXPECT_EQ(ReadAction(), 0);  // the script is used up
}

// A change of size ends the action at once: the keys before it are
// applied, the keys after it wait for the new layout.
TEST_F(KeyInputTest, AResizeEndsTheActionBeforeTheNextKey) {
  Type("ab<Resize 100x10>c<Enter>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(KeyInputEnd(), InputEnd::kResized);
  EXPECT_EQ(Field(), "ab");
  EXPECT_EQ(term_->PendingKeys(), 2u);
  DpsModeRecord mode{};
  ASSERT_EQ(DpsGetMode(&mode), 0);
  EXPECT_EQ(mode.cols, 100);
  EXPECT_TRUE(DpsModeChanged());
}

TEST_F(KeyInputTest, DataTypesItsText) {
  Type("<F2><Enter>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(Field(), "abc");
}

TEST_F(KeyInputTest, KeymacroPushesCharactersAndControlKeys) {
  std::string sequence;
  ASSERT_TRUE(BuildKeyMacro("x{^M}y", &sequence));
  EXPECT_EQ(sequence, std::string("x\xff\r\xffy\xff", 6));
  ASSERT_TRUE(BuildKeyMacro("a{ALT66}{HEX4300}{}{^m}{pf01}{ZPF02}", &sequence));
  EXPECT_EQ(sequence, std::string("a\xff"
                                  "B\0"
                                  "C\0"
                                  "\r\xff"
                                  "\0;"
                                  "\0<",
                                  12));
  for (const char* bad : {"{NOSUCH}", "{open", "{ALT0}", "{ALT256}", "{HEX12}"}) {
    EXPECT_FALSE(BuildKeyMacro(bad, &sequence)) << bad;
  }
  // The carriage return (13, 0xFF) has no definition and is typed as a
  // character, so x, CR and y reach the field.
  Type("<F3><Enter>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(KeyInputEnd(), InputEnd::kEnter);
  EXPECT_EQ(Field(), "x\ry");
}

TEST_F(KeyInputTest, KeymacroNestsTwoLevelsAndAThirdBecomesACommand) {
  // PF05 plays back "<", PF06 and ">": PF06 is a second level ("[", PF07,
  // "]") and PF07 a third, which the stack refuses: its definition becomes
  // the command and the key stack is cleared.
  Type("<F5>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(KeyInputEnd(), InputEnd::kCommand);
  EXPECT_EQ(KeyPendingCommand(), "KEYMACRO *");
  EXPECT_EQ(Field(), "<[");
  EXPECT_EQ(KeyStackDepth(), 0);

  ASSERT_EQ(VarPut("ZPF07", "DATA '*'"), 1);
  Type("<F6><Enter>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(Field(), "<[[*]");
}

TEST_F(KeyInputTest, KeymacroNamingItselfLastStopsAtTheThirdLevel) {
  Type("<S-F1>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(KeyInputEnd(), InputEnd::kCommand);
  EXPECT_EQ(KeyPendingCommand(), "KEYMACRO a{SHIFT_PF01}");
  EXPECT_EQ(Field(), "aa");
}

TEST_F(KeyInputTest, MalformedDefinitionsBecomeCommands) {
  Type("<F4>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(KeyInputEnd(), InputEnd::kCommand);
  EXPECT_EQ(KeyPendingCommand(), "PRIMITIVE ENTER X");
  Type("<F9>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(KeyPendingCommand(), "KEYMACRO {NOSUCH}");
}

TEST_F(KeyInputTest, PrimitivesWithACharacterAndAlternativeCodes) {
  // The grey cursor keys (0xE0, scan) use the definition of (0, scan); a
  // character definition (c, 0xFF) serves every key that types c.
  Type("<F8>z<Left><Left><Right>k<Enter>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(Field(), "qk");
  EXPECT_TRUE(beeps_.empty());
}

TEST_F(KeyInputTest, BeepsForUndefinedFunctionKeysAndRefusedPrimitives) {
  // F10 is defined empty and F12 not at all: both beep at 220 Hz. Typing
  // past the end of the field is refused by the display: 311 Hz.
  Type(
      "<F10><F12>"
      "abcdefghijklmnopqrst"
      "u<Enter>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(beeps_, (std::vector<uint16_t>{220, 220, 311}));
}

TEST_F(KeyInputTest, AlarmRequestSoundsAtTheStartOfAnAction) {
  area_.alarm = true;
  Type("<Enter>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(beeps_, (std::vector<uint16_t>{440}));
  EXPECT_FALSE(area_.alarm);
}

// A left click puts the cursor under the pointer and input goes on there;
// other buttons, releases and clicks on the split line or the status line
// move nothing. The wheel ends the action with UP or DOWN and leaves the
// cursor where it was when the pointer is over the cursor's area.
TEST_F(KeyInputTest, MouseClicksPlaceTheCursorAndTheWheelEndsTheAction) {
  Type("<Click 0,6>x<Click 0,2><Release 0,9>y<Enter>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(KeyInputEnd(), InputEnd::kEnter);
  EXPECT_EQ(Field(), " y   x");

  Type("<Click 7,5><Click 0,8>w<Enter>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(Field(), " y   x w");

  Type("<WheelDown 3,40>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(KeyInputEnd(), InputEnd::kWheel);
  EXPECT_EQ(KeyPendingCommand(), "DOWN");
  DpsCursor cursor{};
  ASSERT_EQ(DpsGetCsrPos(&cursor), DPS_OK);
  EXPECT_EQ(cursor.row, 0);
  EXPECT_EQ(cursor.column, 9);
  Type("<WheelUp 0,1>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(KeyPendingCommand(), "UP");

  static uint16_t split_row = 0;
  split_row = 4;
  (void)KeySetSplitLineCheck([] {
    DpsCursor c{};
    return DpsGetCsrPos(&c) == DPS_OK && c.row == split_row;
  });
  Type("<Click 4,3><WheelDown 4,3><Enter>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(KeyInputEnd(), InputEnd::kEnter);
  ASSERT_EQ(DpsGetCsrPos(&cursor), DPS_OK);
  EXPECT_EQ(cursor.row, 0);
  EXPECT_TRUE(beeps_.empty());
}

TEST_F(KeyInputTest, ActionOnTheSplitLineIsDiscarded) {
  static int calls = 0;
  calls = 0;
  (void)KeySetSplitLineCheck([] { return ++calls == 1; });
  Type("<F1><Enter>");
  ASSERT_EQ(ReadAction(), 1);
  EXPECT_EQ(KeyInputEnd(), InputEnd::kEnter);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(beeps_, (std::vector<uint16_t>{311}));
}

}  // namespace
}  // namespace qved
