// FIND, CHANGE, EXCLUDE, RFIND, RCHANGE, DELETE and SORT typed on the
// command line of a session: parsing and dispatch through the command
// table, the session's settings, the cursor and the messages with their
// variables, and bad input that changes nothing.
#include "editor/search_commands.hh"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/msg_show.hh"
#include "dialog/pool.hh"
#include "dialog/var_access.hh"
#include "editor/command_dispatch.hh"
#include "editor/edit_session.hh"
#include "memory/mem_mgr.hh"

namespace qved {
namespace {

// Fixture that drives whole command lines through ParseCommandLine and DispatchCommand on a real
// EditSession. Tests then read back the message id, message variables, data lines and cursor
// through Run, Var, Data and Cursor.
class SearchCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // MemReset comes before MemInit, so each test starts from an empty memory manager whatever the
    // previous one left behind.
    MemReset();
    ASSERT_EQ(MemInit(nullptr), MEM_OK);
    // One pool of each kind is created and made current before the session opens. TearDown
    // destroys whatever CurrentPool returns for each kind, so a test must not leave another pool
    // current.
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile}) {
      const TreeHandle pool = PoolCreate(kind);
      ASSERT_NE(pool, kNullHandle);
      SetCurrentPool(kind, pool);
    }
    // Run reads the message id from area_.short_text, so the area must be active before any
    // command runs.
    MsgSetActiveArea(&area_);
    session_ = std::make_unique<EditSession>();
    ASSERT_TRUE(session_->Open());
    // The context is built from the opened session's store plus the fixture's view and table. Its
    // session pointer is set separately afterwards, and commands reach the profile and the label
    // table through it.
    context_ = std::make_unique<CommandContext>(session_->store(), view_, table_);
    context_->session = session_.get();
    view_.lines_shown = 10;
    view_.window_width = 72;
  }
  // Messages are cleared and the area detached first. The context is dropped before the session
  // whose store it was built from, and the pools are destroyed before the final MemReset.
  void TearDown() override {
    MsgClearPending();
    MsgSetActiveArea(nullptr);
    context_.reset();
    session_.reset();
    for (PoolKind kind : {PoolKind::kFunction, PoolKind::kShared, PoolKind::kProfile})
      PoolDestroy(CurrentPool(kind));
    MemReset();
  }

  // Handles are kept in lines_ so CursorAt and Cursor can name lines by index in load order.
  // view_.top becomes the first line of the list, which Data's masked walk skips.
  void Load(std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts) lines_.push_back(store().AppendLoadedLine(t));
    view_.top = store().list().first;
  }
  LineStore& store() { return session_->store(); }

  // Runs one command line; returns the message id it left ("" for none).
  std::string Run(std::string_view line) {
    // Pending messages are cleared first so a message from an earlier command is never read back
    // as this one's; a command that leaves none yields "".
    MsgClearPending();
    ParsedPrimaryCommand parsed = ParseCommandLine(*context_, line);
    // A line that does not parse is never dispatched, so for bad input Run returns whatever
    // message parsing left in the area.
    if (parsed.status == CommandStatus::kReady) {
      context_->operands = std::move(parsed.operands);
      (void)DispatchCommand(*context_, parsed.number);
    }
    // The short text is locked only long enough to copy it into the returned string.
    if (area_.short_text == kNullHandle) return "";
    MemLocked<Cvs> text(area_.short_text);
    return std::string(text->view());
  }
  // A variable VarGetText cannot return comes back as "?", which matches no expected value in
  // these tests.
  std::string Var(std::string_view name) {
    CvsBuffer<256> value;
    return VarGetText(name, value.get()) ? std::string(value->view()) : "?";
  }
  // The data lines: excluded ones in brackets, "*" after a changed one and
  // "!" after one in error.
  std::string Data() {
    std::string out;
    // NextLine with kMaskData steps over non-data lines, and entries are joined with "|". For
    // example, three data lines give "xyz xyz*|xyz*|cd".
    for (LineHandle h = store().NextLine(store().list().first, kMaskData); h;
         h = store().NextLine(h, kMaskData)) {
      const uint16_t kind = store().Kind(h);
      if (!out.empty()) out += '|';
      std::string text(store().Text(h).view());
      if (kind & LINE_DATA_X) text = "[" + text + "]";
      if (kind & MARK_CHANGED) text += "*";
      if (kind & MARK_ERROR) text += "!";
      out += text;
    }
    return out;
  }
  void CursorAt(size_t line, uint32_t column) {
    view_.cursor_line = lines_[line];
    view_.cursor_column = Column(column);
  }
  // The cursor as "line:column" (line from 0), or "-" when it is not on a
  // data line of the fixture.
  std::string Cursor() {
    // The cursor line is matched by handle against lines_ only, so a cursor on a line that Load
    // did not create reads as "-".
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (lines_[i] == view_.cursor_line) {
        return std::to_string(i) + ":" + std::to_string(view_.cursor_column.value());
      }
    }
    return "-";
  }

  // These members are declared before session_ and context_, so even without TearDown the context
  // and session are destroyed before the view and table they use.
  MsgArea area_;
  EditView view_;
  CommandTable table_;
  std::unique_ptr<EditSession> session_;
  std::unique_ptr<CommandContext> context_;
  std::vector<LineHandle> lines_;
};

// Expected cursors follow from the loaded lines: SUFFIX lands on 1:5 because "silvfox" holds fox
// at column 5, and PREFIX lands on 2:1 on "foxes".
TEST_F(SearchCommandTest, DirectionsAndQualifiersThroughTheCommandLine) {
  struct Case {
    const char* command;
    const char* message;
    const char* cursor;  // after the command
  };
  // Each case starts with the cursor on line 0, column 1.
  const Case cases[] = {
      {"FIND fox", "QSM0209", "0:5"},
      {"f FOX", "QSM0209", "0:5"},
      {"F fox NEXT", "QSM0209", "0:5"},
      {"F fox PREV", "QSM0219", "0:1"},
      {"F fox FIRST", "QSM0209", "0:5"},
      {"F fox LAST", "QSM0209", "3:1"},
      {"F fox ALL", "QSM0207", "0:5"},
      {"F fox WORD", "QSM0209", "0:5"},
      {"F fox PREFIX", "QSM0209", "2:1"},
      {"F fox SUFFIX", "QSM0209", "1:5"},
      {"F c'Fox'", "QSM0209", "3:1"},
      {"F t'FOX' LAST", "QSM0209", "3:1"},
      {"F x'666f78' 5", "QSM0209", "0:5"},
      {"F fox 2 7", "QSM0209", "0:5"},
      {"F fox 2 6", "QSM0206", "0:1"},
      {"F p'@@@e'", "QSM0209", "2:1"},  // from the top of the screen
      {"F zebra", "QSM0206", "0:1"},
      {"F zebra ALL", "QSM0220", "0:1"},
  };
  // Each case gets a new session and context, so neither a remembered search nor a moved cursor
  // carries over; view_ and table_ are reused as they are.
  for (const Case& c : cases) {
    session_ = std::make_unique<EditSession>();
    ASSERT_TRUE(session_->Open());
    context_ = std::make_unique<CommandContext>(session_->store(), view_, table_);
    context_->session = session_.get();
    lines_.clear();
    Load({"the fox ran", "silvfox", "foxes", "Fox"});
    CursorAt(0, 1);
    // Only this case starts the cursor at column 0 instead of column 1.
    if (std::string(c.command) == "F p'@@@e'") CursorAt(0, 0);
    EXPECT_EQ(Run(c.command), c.message) << c.command;
    EXPECT_EQ(Cursor(), c.cursor) << c.command;
  }
}

// ALL over these lines finds 3 strings on 2 lines. ZCOL1 and ZCOL2 echo the typed columns, and
// ZSTR2 keeps the change operand as typed, form letter and quotes included.
TEST_F(SearchCommandTest, MessageVariables) {
  Load({"ab ab", "ab", "cd"});
  EXPECT_EQ(Run("F ab ALL 1 10"), "QSM0207");
  EXPECT_EQ(Var("ZSTR1"), "ab");
  EXPECT_EQ(Var("ZTIMES"), "3");
  EXPECT_EQ(Var("ZLINES"), "2");
  EXPECT_EQ(Var("ZCOL1"), "1");
  EXPECT_EQ(Var("ZCOL2"), "10");
  EXPECT_EQ(Run("C 'ab' c'xyz' ALL"), "QSM0202");
  EXPECT_EQ(Var("ZSTR2"), "c'xyz'");
  EXPECT_EQ(Var("ZTIMES"), "3");
  EXPECT_EQ(Data(), "xyz xyz*|xyz*|cd");
}

TEST_F(SearchCommandTest, BadInputChangesNothing) {
  Load({"abc abc", "def"});
  CursorAt(0, 1);
  // All cases run in turn on the same session, so a change slipped in by any one of them would
  // also break the checks of every later case.
  const std::pair<const char*, const char*> cases[] = {
      {"C 'abc xyz ALL", "QSM0211"},
      {"C abc \"xyz ALL", "QSM0211"},
      {"C x'616' xyz ALL", "QSM0211"},
      {"C x'6g' xyz ALL", "QSM0211"},
      {"C p'@@@' p'#==' ALL", "QSM0216"},
      {"C p'@@@' p'==' ALL", "QSM0215"},
      {"C abc xyz ALL 9 3", "QSM0210"},
      {"C abc xyz ALL 251", "QSM0210"},
      {"C abc xyz ALL .A .B", "QSM0212"},
      {"C abc", "QSM0204"},
      {"C abc xyz ALL FIRST", "QSM0205"},
      {"C abc xyz q", "QSM0218"},
      {"C ALL", "QSM0204"},
      {"C t'abc' t'x'", "QSM0211"},
      {"X abc ALL NX", "QSM0211"},
  };
  for (const auto& [command, message] : cases) {
    EXPECT_EQ(Run(command), message) << command;
    EXPECT_EQ(Data(), "abc abc|def") << command;
    EXPECT_EQ(Cursor(), "0:1") << command;
  }
  // Nothing was remembered either.
  EXPECT_EQ(Run("RFIND"), "QSM0213");
  EXPECT_EQ(Run("RCHANGE"), "QSM0213");
}

TEST_F(SearchCommandTest, RepeatingSearchesAndChanges) {
  Load({"a1 a2", "b", "a3"});
  CursorAt(1, 1);
  // Starting from 1:1, ALL leaves the cursor on the first hit at 0:1. The RFINDs then step to 0:4
  // and 2:1, report the bottom without moving, and wrap back to 0:1.
  EXPECT_EQ(Run("F a ALL"), "QSM0207");
  EXPECT_EQ(Cursor(), "0:1");
  // RFIND after ALL goes on from the cursor.
  EXPECT_EQ(Run("RFIND"), "QSM0209");
  EXPECT_EQ(Cursor(), "0:4");
  EXPECT_EQ(Run("RFIND"), "QSM0209");
  EXPECT_EQ(Cursor(), "2:1");
  EXPECT_EQ(Run("RFIND"), "QSM0206");
  EXPECT_EQ(Run("RFIND"), "QSM0209");
  EXPECT_EQ(Cursor(), "0:1");
  // Only a find is remembered here, and RCHANGE gives the same message it gives with nothing
  // remembered.
  EXPECT_EQ(Run("RCHANGE"), "QSM0213");
  // CHANGE, then RFIND to the next one and RCHANGE changes it there.
  EXPECT_EQ(Run("C a z"), "QSM0203");
  EXPECT_EQ(Data(), "z1 a2*|b|a3");
  EXPECT_EQ(Run("RFIND"), "QSM0209");
  EXPECT_EQ(Cursor(), "0:4");
  EXPECT_EQ(Run("RCHANGE"), "QSM0203");
  EXPECT_EQ(Data(), "z1 z2*|b|a3");
  // With operands, the first names the command.
  EXPECT_EQ(Run("RFIND CHANGE a q ALL"), "QSM0202");
  EXPECT_EQ(Data(), "z1 z2*|b|q3*");
  EXPECT_EQ(Run("RFIND LOCATE 1"), "QSM0211");
}

// A change string that holds the find string: repeating the change goes on
// after the changed text instead of changing it again in place; a change
// that did not fit is stepped over the same way.
TEST_F(SearchCommandTest, RepeatedChangeMovesPastItsOwnText) {
  Load({"a a", "a"});
  CursorAt(0, 1);
  EXPECT_EQ(Run("C a aa"), "QSM0203");
  EXPECT_EQ(Cursor(), "0:1");
  EXPECT_EQ(Run("RCHANGE"), "QSM0203");
  EXPECT_EQ(Data(), "aa aa*|a");
  EXPECT_EQ(Cursor(), "0:4");
  EXPECT_EQ(Run("RCHANGE"), "QSM0203");
  EXPECT_EQ(Data(), "aa aa*|aa*");
  EXPECT_EQ(Run("RCHANGE"), "QSM0206");
  // FIND then RCHANGE still changes the string the cursor is on.
  EXPECT_EQ(Run("F a FIRST"), "QSM0209");
  EXPECT_EQ(Run("RCHANGE"), "QSM0203");
  EXPECT_EQ(Data(), "aaa aa*|aa*");
}

TEST_F(SearchCommandTest, ProfileSettingsSteerTheSearch) {
  Load({"Value value", "x = 1;    // n"});
  session_->profile().case_sense = 2;  // CASESEN C
  EXPECT_EQ(Run("C value amount ALL"), "QSM0202");
  EXPECT_EQ(Data(), "Value amount*|x = 1;    // n");
  // With caps on, the quoted change 'v' is written as "V", and the case-insensitive find also
  // matches "Value".
  session_->profile().case_sense = 1;
  session_->profile().caps = kProfileOn;
  EXPECT_EQ(Run("C 'value' 'v' ALL"), "QSM0202");
  EXPECT_EQ(Data(), "V amount*|x = 1;    // n");
  session_->profile().caps = kProfileOff;
  // Caps is switched off first, and the growth from '1' to '100' is taken from the blank gap
  // before "//".
  session_->profile().chg_shift = 1;  // CHGSHIFT C
  EXPECT_EQ(Run("C '1' '100' ALL"), "QSM0202");
  EXPECT_EQ(Data(), "V amount*|x = 100;  // n*");
}

TEST_F(SearchCommandTest, ExcludeDeleteAndSort) {
  Load({"k3 keep", "drop 1", "k1 keep", "drop 2", "k2 keep"});
  EXPECT_EQ(Run("X drop ALL"), "QSM0233");
  EXPECT_EQ(Data(), "k3 keep|[drop 1]|k1 keep|[drop 2]|k2 keep");
  // ZMSG01 carries the count of deleted lines; the repeat finds no excluded line left and gives
  // another message.
  EXPECT_EQ(Run("DEL ALL X"), "QSM0231");
  EXPECT_EQ(Var("ZMSG01"), "2");
  EXPECT_EQ(Data(), "k3 keep|k1 keep|k2 keep");
  EXPECT_EQ(Run("DELETE ALL X"), "QSM0232");
  EXPECT_EQ(Run("DELETE X"), "QSM0204");
  EXPECT_EQ(Run("SORT"), "");
  EXPECT_EQ(Data(), "k1 keep|k2 keep|k3 keep");
  // Sorting on column 2 alone, descending, orders by the digit: k3, k2, k1.
  EXPECT_EQ(Run("SORT 2 2 D"), "");
  EXPECT_EQ(Data(), "k3 keep|k2 keep|k1 keep");
  // The same columns give different refusals depending on where the direction word stands.
  EXPECT_EQ(Run("SORT 1 5 6 10 A"), "QSM0211");
  EXPECT_EQ(Run("SORT 1 5 A 6 10"), "QSM0319");
  EXPECT_EQ(Run("SORT .A"), "QSM0318");
  EXPECT_EQ(Run("SORT X"), "QSM0320");
  // X ALL excludes every line, so DELETE ALL NX finds nothing and DELETE ALL X then empties the
  // data.
  EXPECT_EQ(Run("X ALL"), "QSM0234");
  EXPECT_EQ(Run("DELETE ALL NX"), "QSM0232");
  EXPECT_EQ(Run("DELETE ALL X"), "QSM0231");
  EXPECT_EQ(Data(), "");
}

TEST_F(SearchCommandTest, LabelRangesThroughTheSessionsLabels) {
  Load({"z0", "z1", "z2", "z3", "z4"});
  for (const auto& [name, line] : {std::pair{".A", 1}, std::pair{".B", 3}}) {
    LabelEntry entry;
    CvsCopyView(entry.label, name);
    entry.line = lines_[line];
    ASSERT_EQ(session_->labels().SetLabel(entry), kLabelOk);
  }
  EXPECT_EQ(Run("C z y ALL .B .a"), "QSM0202");
  EXPECT_EQ(Data(), "z0|y1*|y2*|y3*|z4");
  EXPECT_EQ(Run("F z LAST .ZF .ZL"), "QSM0209");
  EXPECT_EQ(Cursor(), "4:1");
  // The label that cannot be resolved is named in ZMSG01.
  EXPECT_EQ(Run("F z ALL .A .NONE"), "QSM0212");
  EXPECT_EQ(Var("ZMSG01"), ".NONE");
  EXPECT_EQ(Run("SORT D .A .B"), "");
  EXPECT_EQ(Data(), "z0|y3*|y2*|y1*|z4");
  EXPECT_EQ(Run("DELETE ALL .A .B"), "QSM0231");
  EXPECT_EQ(Data(), "z0|z4");
}

}  // namespace
}  // namespace qved
