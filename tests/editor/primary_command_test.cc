// Primary commands: operand splitting, parsing with the run's command
// names and availability, DEFINE and BUILTIN, dispatch, and the scrolling,
// locating and resetting commands over a small line store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/msg_show.hh"
#include "dialog/pool.hh"
#include "editor/command_dispatch.hh"
#include "editor/edit_scroll.hh"
#include "editor/primary_command.hh"
#include "editor/session_commands.hh"
#include "line_store_fixture.hh"

namespace qved {
namespace {

// Each case lists the operand values as they come out of the split and the class given to each. A
// doubled quote inside a quoted operand stands for one quote, so "x""y" gives x"y. The letter
// before a quote picks the string class. A G in an X-string, a quote left open, or text right
// after the closing quote each make the operand kInvalid. The value read so far is still kept.
TEST(CommandOperands, ClassesAndLimits) {
  struct Case {
    std::string text;
    std::vector<std::string> values;
    std::vector<OperandClass> classes;
  };
  using C = OperandClass;
  const std::vector<Case> cases = {
      {"abc , def", {"abc", "def"}, {C::kWord, C::kWord}},
      {"* 72", {"*", "72"}, {C::kStar, C::kWord}},
      {"'a b' \"x\"\"y\"", {"a b", "x\"y"}, {C::kQuoted, C::kQuoted}},
      {"c'Ab' p'#' t'x' X'4f1'",
       {"Ab", "#", "x", "4f1"},
       {C::kCString, C::kPString, C::kTString, C::kXString}},
      {"x'4g'", {"4g"}, {C::kInvalid}},
      {"'open end", {"open end"}, {C::kInvalid}},
      {"'a'b", {"a"}, {C::kInvalid}},
      {"cat", {"cat"}, {C::kWord}},  // a word starting with C is no C-string
  };
  for (const Case& c : cases) {
    const OperandList list = SplitCommandOperands(c.text);
    // ASSERT rather than EXPECT, so that the index loop never reads past the end of c.values or
    // c.classes.
    ASSERT_EQ(list.size(), c.values.size()) << c.text;
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].value, c.values[i]) << c.text << " #" << i;
      EXPECT_EQ(list[i].kind, c.classes[i]) << c.text << " #" << i;
    }
  }
  // Builds 17 operands, "1 " through "17 ". The split keeps 16 of them and drops the 17th, so the
  // last one kept has the text "16".
  std::string many;
  for (int i = 1; i <= 17; ++i) many += std::to_string(i) + " ";
  const OperandList list = SplitCommandOperands(many);
  ASSERT_EQ(list.size(), 16u);
  EXPECT_EQ(list[15].text, "16");
}

TEST(CommandOperands, Numbers) {
  uint32_t n = 0;
  // Leading zeros are accepted: "0072" gives 72 under the 9999 limit.
  EXPECT_TRUE(OperandNumber("0072", 9999, &n));
  EXPECT_EQ(n, 72u);
  // Each of these is refused: empty text, a sign, a trailing letter, one over the limit, and
  // eleven digits, which are more than a uint32_t can hold.
  for (const char* bad : {"", "-1", "1a", "10000", "99999999999"})
    EXPECT_FALSE(OperandNumber(bad, 9999, &n)) << bad;
}

TEST(ScrollAmounts, Forms) {
  ScrollAmount a;
  using K = ScrollAmount::Kind;
  // Each amount may be given as one letter or as the full word, in any case. CUR and CSR are also
  // taken for the cursor. Blanks around the amount are ignored, and 9999 is the largest line
  // count.
  const std::vector<std::pair<std::string, K>> good = {
      {"c", K::kCursor},  {"CUR", K::kCursor}, {"csr", K::kCursor}, {"D", K::kData},
      {"data", K::kData}, {"H", K::kHalf},     {"HALF", K::kHalf},  {"p", K::kPage},
      {"PAGE", K::kPage}, {"M", K::kMax},      {" max ", K::kMax},  {"9999", K::kLines}};
  for (const auto& [text, kind] : good) {
    ASSERT_TRUE(ParseScrollAmount(text, &a)) << text;
    EXPECT_EQ(a.kind, kind) << text;
  }
  // Refused: 0, counts above 9999, cut-down words such as PAG or CS, signs, and two words.
  for (const char* bad : {"", "0", "10000", "PAG", "CS", "-3", "2 3"})
    EXPECT_FALSE(ParseScrollAmount(bad, &a)) << bad;
  // With a window of 21 lines, HALF gives 21/2 = 10, rounded down, and DATA gives one line fewer
  // than the window, 20. With a one-line window both give 1, never 0.
  EXPECT_EQ(ScrollCount({K::kHalf, 0}, 21), 10u);
  EXPECT_EQ(ScrollCount({K::kData, 0}, 21), 20u);
  EXPECT_EQ(ScrollCount({K::kData, 0}, 1), 1u);
  EXPECT_EQ(ScrollCount({K::kHalf, 0}, 1), 1u);
}

class CommandTest : public testing::LineStoreTest {
 protected:
  void SetUp() override {
    LineStoreTest::SetUp();
    // Each pool kind gets its own pool. ASSERT stops the setup if a pool cannot be made.
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
      const TreeHandle pool = PoolCreate(kind);
      ASSERT_NE(pool, kNullHandle);
      SetCurrentPool(kind, pool);
    }
    // Sends messages to area_, which is where ShortMessage reads the id back from.
    MsgSetActiveArea(&area_);
    std::vector<std::string> texts;
    for (int i = 1; i <= 50; ++i) texts.push_back("line " + std::to_string(i));
    for (const std::string& t : texts) lines_.push_back(store.AppendLoadedLine(t));
    // The first entry of the list is the top marker, which TopNumber reports as 0.
    view_.top = store.list().first;
    view_.lines_shown = 10;
    // A width of 72 and a largest left column of 178 are the figures the LEFT and RIGHT steps are
    // traced with below.
    view_.window_width = 72;
    view_.max_left_column = 178;
  }
  // Undoes SetUp: messages are dropped and area_ is detached before the pools and the line store
  // go away.
  void TearDown() override {
    MsgClearPending();
    MsgSetActiveArea(nullptr);
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile})
      PoolDestroy(CurrentPool(kind));
    LineStoreTest::TearDown();
  }

  // Parses and runs one command line; returns the message id it left.
  std::string Run(std::string_view line) {
    // Clearing first means the id returned comes only from this command.
    MsgClearPending();
    ParsedPrimaryCommand parsed = ParseCommandLine(context_, line);
    // Kept so that tests can check commands that leave no message at all.
    last_status_ = parsed.status;
    // Only a kReady parse is dispatched. kEmpty, kNotEditor and kReported lines run nothing.
    if (parsed.status == CommandStatus::kReady) {
      context_.operands = std::move(parsed.operands);
      (void)DispatchCommand(context_, parsed.number);
    }
    return ShortMessage();
  }
  std::string ShortMessage() {
    // No short message gives the empty string, which the step tables use for "no message".
    if (area_.short_text == kNullHandle) return "";
    MemLocked<Cvs> text(area_.short_text);
    return std::string(text->view());
  }
  // The data line number of the top line (0 for the top marker).
  uint32_t TopNumber() {
    if (store.Kind(view_.top) & LINE_BOTTOM) return 999;
    return store.Number(view_.top);
  }

  MsgArea area_;
  EditView view_;
  CommandTable table_;
  // Members are set up in the order they are declared, so store, view_ and table_ already exist
  // when context_ is built from them.
  CommandContext context_{store, view_, table_};
  // lines_[i] holds data line i + 1.
  std::vector<LineHandle> lines_;
  CommandStatus last_status_ = CommandStatus::kEmpty;
};

TEST_F(CommandTest, NamesAliasesAndAvailability) {
  struct Case {
    SessionKind kind;
    std::string line;
    CommandStatus status;
    uint16_t number;
  };
  using S = CommandStatus;
  // Availability depends on the session kind. CHANGE parses in an edit session but not in browse,
  // while FIND and SAVE parse in browse and view. Aliases such as BNDS, RECVRY and PROF reach
  // their commands. A quoted name and a comma between operands are both accepted.
  const std::vector<Case> cases = {
      {SessionKind::kEdit, "s", S::kReady, kCmdSave},
      {SessionKind::kEdit, "seek abc", S::kNotEditor, 0},
      {SessionKind::kEdit, "c a b", S::kReady, kCmdChange},
      {SessionKind::kBrowse, "change a b", S::kNotEditor, 0},
      {SessionKind::kBrowse, "f abc", S::kReady, kCmdFind},
      {SessionKind::kView, "save", S::kReady, kCmdSave},
      {SessionKind::kEdit, "bnds 1 72", S::kReady, kCmdBounds},
      {SessionKind::kEdit, "recvry on", S::kReady, kCmdRecovery},
      {SessionKind::kEdit, "prof", S::kReady, kCmdProfile},
      {SessionKind::kEdit, "nosuch x", S::kNotEditor, 0},
      {SessionKind::kEdit, "   ", S::kEmpty, 0},
      {SessionKind::kEdit, "'down' 3", S::kReady, kCmdDown},
      {SessionKind::kEdit, "down,3", S::kReady, kCmdDown},
  };
  for (const Case& c : cases) {
    context_.kind = c.kind;
    const ParsedPrimaryCommand parsed = ParseCommandLine(context_, c.line);
    EXPECT_EQ(parsed.status, c.status) << c.line;
    EXPECT_EQ(parsed.number, c.number) << c.line;
  }
  // Every keyword and alias reaches its row.
  for (uint16_t n = 1; n <= kPrimaryCommandCount; ++n)
    EXPECT_EQ(LookUpCommand(table_, PrimaryCommandRow(n)->keyword, SessionKind::kEdit), n);
  for (const PrimaryCommandAlias& alias : PrimaryCommandAliases())
    EXPECT_EQ(LookUpCommand(table_, alias.name, SessionKind::kEdit), alias.number);
}

TEST_F(CommandTest, UnknownAndJunkLinesChangeNothing) {
  std::string junk;
  // (i * 37) % 90 runs from 0 to 89, so every character lies between 33 and 122: 255 characters
  // with no blanks.
  for (int i = 0; i < 255; ++i) junk.push_back(static_cast<char>(33 + (i * 37) % 90));
  for (const std::string& line : {junk, std::string("'''"), std::string("down 'x"),
                                  std::string(",,,"), std::string("locate")}) {
    Run(line);
    // None of these lines moves the screen off the top marker or changes the data.
    EXPECT_EQ(TopNumber(), 0u) << line;
    EXPECT_FALSE(store.data_changed()) << line;
  }
  // A zero or over-large amount, an operand too many, a missing LOCATE operand, and reset kinds
  // that are unknown or given twice each leave their own id.
  EXPECT_EQ(Run("up 0"), "QSM0236");
  EXPECT_EQ(Run("down 10000"), "QSM0236");
  EXPECT_EQ(Run("down 3 4"), "QSM0211");
  EXPECT_EQ(Run("top 5"), "QSM0211");
  EXPECT_EQ(Run("locate"), "QSM0204");
  EXPECT_EQ(Run("reset nonsense"), "QSM0211");
  EXPECT_EQ(Run("reset change chg"), "QSM0205");
  EXPECT_EQ(Run("columns sideways"), "QSM0211");
}

TEST_F(CommandTest, UpAndDownByEveryAmount) {
  struct Step {
    std::string command;
    uint32_t top;
    std::string message;
  };
  // Sets HALF in the scroll field, so a DOWN with no amount moves half of the 10 lines shown.
  view_.scroll_amount = "HALF";
  const std::vector<Step> steps = {
      {"down", 5, ""},  // the scroll field's amount
      {"down 3", 8, ""},
      {"down page", 18, ""},
      {"down d", 27, ""},
      {"up h", 22, ""},
      {"down max", 42, ""},         // the last page ends with the bottom marker
      {"down 20", 999, "QSM0502"},  // stops at the bottom marker
      {"up max", 0, ""},
      {"up 1", 0, "QSM0501"},
      {"bottom", 42, ""},
      {"top", 0, ""},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(Run(s.command), s.message) << s.command;
    EXPECT_EQ(TopNumber(), s.top) << s.command;
  }
}

TEST_F(CommandTest, CursorAmount) {
  view_.top = lines_[9];  // line 10 at the top, lines 10..19 shown
  view_.cursor_line = lines_[14];
  Run("down csr");
  EXPECT_EQ(TopNumber(), 15u);
  view_.cursor_line = lines_[17];  // 4th line shown: becomes the last
  Run("up c");
  EXPECT_EQ(TopNumber(), 9u);
  // An empty handle is on no data line, so CSR falls back to a page: 9 + 10 = 19.
  view_.cursor_line = LineHandle();  // not in the data: a page
  Run("down csr");
  EXPECT_EQ(TopNumber(), 19u);
}

TEST_F(CommandTest, LeftAndRight) {
  struct Step {
    std::string command;
    uint32_t left;
  };
  // RIGHT with no amount moves a window width: 10 + 72 = 82. LEFT HALF takes off 36, giving 46.
  // MAX and any further step stop at 178, and LEFT 500 stops at 0.
  const std::vector<Step> steps = {
      {"right 10", 10}, {"right", 82},   {"left half", 46}, {"right max", 178},
      {"right 1", 178}, {"left 500", 0}, {"left 1", 0},
  };
  for (const Step& s : steps) {
    Run(s.command);
    EXPECT_EQ(view_.left_column, s.left) << s.command;
  }
  // With the cursor at Column(30), RIGHT CSR sets the left column to 29.
  view_.cursor_column = Column(30);
  Run("right csr");
  EXPECT_EQ(view_.left_column, 29u);
}

TEST_F(CommandTest, LocateNumbersAndKinds) {
  EXPECT_EQ(Run("locate 30"), "");
  EXPECT_EQ(TopNumber(), 30u);
  EXPECT_EQ(Run("l 51"), "QSM0211");
  EXPECT_EQ(TopNumber(), 30u);
  ASSERT_TRUE(store.SetMarks(lines_[4], MARK_CHANGED, 0));
  ASSERT_TRUE(store.SetMarks(lines_[39], MARK_CHANGED, 0));
  ASSERT_TRUE(store.SetMarks(lines_[44], MARK_ERROR, 0));
  EXPECT_EQ(Run("locate chg"), "");  // NEXT from the first line shown
  EXPECT_EQ(TopNumber(), 40u);
  EXPECT_EQ(Run("locate prev change"), "");
  EXPECT_EQ(TopNumber(), 5u);
  EXPECT_EQ(Run("locate last err"), "");
  EXPECT_EQ(TopNumber(), 45u);
  // No error line lies after 45, so a message is given and the top stays put.
  EXPECT_EQ(Run("locate next error"), "QSM0317");
  EXPECT_EQ(TopNumber(), 45u);
  EXPECT_EQ(Run("locate first special"), "QSM0317");
  // FIRST needs a line kind after it.
  EXPECT_EQ(Run("locate first"), "QSM0211");
}

TEST_F(CommandTest, ResetKeepsTheScreenOnALiveLine) {
  const LineHandle special = store.AllocLine(LINE_SPECIAL, 9);
  ASSERT_TRUE(store.InsertAfter(special, lines_[19]));
  ASSERT_TRUE(store.ReplaceText(special, "note"));
  ASSERT_TRUE(store.SetMarks(lines_[2], MARK_CHANGED | MARK_ERROR, 0));
  view_.top = special;
  view_.cursor_line = special;
  EXPECT_EQ(Run("reset special"), "");
  EXPECT_EQ(store.Kind(lines_[2]) & (MARK_CHANGED | MARK_ERROR), MARK_CHANGED | MARK_ERROR);
  // The top moves to the line above the one removed, and the cursor still points at a line.
  EXPECT_EQ(TopNumber(), 20u);  // the line above the removed one
  EXPECT_TRUE(view_.cursor_line);
  // A plain RESET also clears the marks.
  EXPECT_EQ(Run("reset"), "");
  EXPECT_EQ(store.Kind(lines_[2]) & (MARK_CHANGED | MARK_ERROR), 0);
}

TEST_F(CommandTest, QmodColumnsTransferAndNotAvailable) {
  // The QMOD id differs before and after the data is changed.
  EXPECT_EQ(Run("qmod"), "QSM0130");
  ASSERT_TRUE(store.ReplaceText(lines_[0], "changed"));
  EXPECT_EQ(Run("qmod"), "QSM0131");
  EXPECT_EQ(Run("cols"), "");
  EXPECT_TRUE(view_.column_ruler);
  EXPECT_EQ(Run("columns off"), "");
  EXPECT_FALSE(view_.column_ruler);
  EXPECT_EQ(Run("transfer"), "QSM0247");
  // Each of these commands leaves the same not-available id.
  for (const char* line : {"undo", "renum", "nulls on", "level 3", "vers"})
    EXPECT_EQ(Run(line), "QSM0121") << line;
}

TEST_F(CommandTest, EndAndCancel) {
  Run("end");
  EXPECT_TRUE(view_.end_requested);
  ASSERT_TRUE(store.ReplaceText(lines_[0], "changed"));
  // After a change, the first CANCEL only gives a message. The next one, entered here as CAN, is
  // taken.
  EXPECT_EQ(Run("cancel"), "QSM0508");
  EXPECT_FALSE(view_.cancel_requested);
  EXPECT_EQ(Run("can"), "");
  EXPECT_TRUE(view_.cancel_requested);
}

TEST_F(CommandTest, DefineAndBuiltin) {
  // DEFINE needs a name and an action. A third operand is refused.
  EXPECT_EQ(Run("define"), "QSM0204");
  EXPECT_EQ(Run("define up"), "QSM0204");
  EXPECT_EQ(Run("define up nop disabled"), "QSM0211");
  EXPECT_EQ(Run("define up nop"), "");
  // Once UP is defined as NOP, UP only reports, and its status is kReported rather than kReady.
  EXPECT_EQ(Run("up 3"), "QSM0308");
  EXPECT_EQ(last_status_, CommandStatus::kReported);
  EXPECT_EQ(Run("builtin up 3"), "QSM0313");
  // DEFINE name RESET restores the built-in meaning.
  EXPECT_EQ(Run("define up reset"), "");
  EXPECT_EQ(Run("define down disabled"), "");
  EXPECT_EQ(Run("down 3"), "QSM0309");
  EXPECT_EQ(Run("builtin down 3"), "QSM0314");
  EXPECT_EQ(Run("define down reset"), "");
  EXPECT_EQ(Run("define dn alias down"), "");
  // DN is an alias of DOWN, so DN 4 moves the top from 0 to 4.
  EXPECT_EQ(Run("dn 4"), "");
  EXPECT_EQ(TopNumber(), 4u);
  EXPECT_EQ(Run("define down alias up"), "");
  // DOWN is now an alias of UP: 4 - 1 = 3. BUILTIN goes past the alias to the real DOWN: 3 + 2 =
  // 5.
  EXPECT_EQ(Run("down 1"), "");
  EXPECT_EQ(TopNumber(), 3u);
  EXPECT_EQ(Run("builtin down 2"), "");
  EXPECT_EQ(TopNumber(), 5u);
  // BUILTIN with no name, an unknown name, or BUILTIN itself each leave their own id.
  EXPECT_EQ(Run("builtin"), "QSM0204");
  EXPECT_EQ(Run("builtin nosuch"), "QSM0311");
  EXPECT_EQ(Run("builtin builtin up"), "QSM0312");
  EXPECT_EQ(Run("define mymac macro"), "QSM0321");
  // An alias loop is no command and goes back to the screen as a macro.
  EXPECT_EQ(Run("define aa alias bb"), "");
  EXPECT_EQ(Run("define bb alias aa"), "");
  Run("aa");
  // aa and bb point at each other, so aa is not resolved and parses as kNotEditor.
  EXPECT_EQ(last_status_, CommandStatus::kNotEditor);
}

TEST_F(CommandTest, ColonCarriesALineCommandOnlyWithAnEngine) {
  view_.cursor_line = lines_[3];
  EXPECT_EQ(Run(":i 3"), "QSM0503");
  struct Engine : LineCommandEngine {
    bool ParsePrefix(LineHandle line, std::string_view text) override {
      seen.push_back({line, std::string(text)});
      return true;
    }
    bool RunLineCommands() override { return true; }
    void ReportUnfinished() override {}
    bool PendingText(LineHandle, std::string*) const override { return false; }
    void CancelAll() override {}
    std::vector<std::pair<LineHandle, std::string>> seen;
  } engine;
  context_.line_commands = &engine;
  // The engine gets the cursor line's text with the blanks taken out. "cc99999" is cut to six
  // characters, "cc9999".
  Run(": c c 9 9 9 9 9");
  ASSERT_EQ(engine.seen.size(), 1u);
  EXPECT_EQ(engine.seen[0].first, lines_[3]);
  EXPECT_EQ(engine.seen[0].second, "cc9999");
  // In a browse session the colon command does not reach the engine, so nothing new is seen.
  context_.kind = SessionKind::kBrowse;
  Run(":d");
  EXPECT_EQ(engine.seen.size(), 1u);
}

}  // namespace
}  // namespace qved
