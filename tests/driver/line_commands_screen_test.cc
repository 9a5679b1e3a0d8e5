// Line commands end to end: the real program edits a file on a headless
// screen; each case types commands into prefix fields (the cursor is moved
// there from the command line with the arrow keys, and typing goes over the
// line number as a user's would), presses Enter, sometimes again in a later
// step, and compares the data rows and the message on the screen after the
// last step, then the file END saved.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/screen_run.hh"

namespace qved {
namespace {

using testing::ScreenRun;
using testing::ScreenRunResult;
using testing::TempFolder;

// One interaction: commands typed on screen rows (row 3 is the first line
// under the top of data), then `keys` (cursor moves, typing into data),
// then Enter.
struct Step {
  std::vector<std::pair<int, const char*>> typed;
  const char* keys = "";
};

struct Case {
  const char* name;
  const char* file;  // before
  std::vector<Step> steps;
  const char* rows;     // the data rows after the last step
  const char* message;  // the short message then ("" none)
  const char* saved;    // the file after END
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

std::string Repeat(const char* key, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += key;
  return out;
}

// From anywhere to the first column of a row's prefix field.
std::string ToPrefix(int row) {
  return "<Home>" + Repeat("<Down>", row - 1) + Repeat("<Left>", 13);
}

std::string Script(const Step& step) {
  std::string keys;
  for (const auto& [row, text] : step.typed) keys += ToPrefix(row) + text;
  return keys + step.keys + "<Enter>";
}

std::vector<std::string> Rows(const std::string& snapshot) {
  std::vector<std::string> rows;
  std::istringstream in(snapshot);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// The rows between the top and the bottom of data, trailing blanks removed.
std::string DataRows(const std::string& snapshot) {
  const std::vector<std::string> rows = Rows(snapshot);
  std::string out;
  for (size_t r = 3; r < rows.size(); ++r) {
    if (rows[r].find("BOTTOM OF DATA") != std::string::npos) break;
    std::string row = rows[r];
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + "\n";
  }
  return out;
}

class LineCommandsScreen : public ::testing::TestWithParam<Case> {};

TEST_P(LineCommandsScreen, TypedEnteredSaved) {
  const Case& c = GetParam();
  TempFolder folder;
  const std::string file = folder.Write("data.txt", c.file);
  ScreenRun run;
  run.arguments = {file};
  std::vector<std::string> steps = {""};
  for (const Step& step : c.steps) steps.push_back(Script(step));
  steps.push_back("<F3>");
  const ScreenRunResult result = run.Run(steps);
  ASSERT_EQ(result.snapshots.size(), c.steps.size() + 1);
  const std::string& last = result.snapshots.back();
  EXPECT_EQ(DataRows(last), c.rows) << last;
  const std::string title = Rows(last).front();
  const std::string message = *c.message ? c.message : "Columns 00001 00072";
  EXPECT_TRUE(title.ends_with(message)) << last;
  std::ifstream in(file, std::ios::binary);
  std::stringstream saved;
  saved << in.rdbuf();
  EXPECT_EQ(saved.str(), c.saved);
}

const Case kCases[] = {
    // Delete, with numbers before and after the name and in a block.
    {"Delete",
     "a\nb\nc\nd\ne\nf\n",
     {{{{4, "D"}, {6, "2D"}}}},
     " 000001 a\n 000002 c\n 000003 f\n",
     "",
     "a\nc\nf\n"},
    {"DeleteBlockAroundASingleDelete",
     "a\nb\nc\nd\ne\nf\ng\nh\n",
     {{{{5, "DD"}, {7, "D"}, {9, "DD"}}}},
     " 000001 a\n 000002 b\n 000003 h\n",
     "",
     "a\nb\nh\n"},
    {"BlockHalfPendingThenCompleted",
     "a\nb\nc\nd\n",
     {{{{4, "DD"}}}, {{{5, "dd"}}}},
     " 000001 a\n 000002 d\n",
     "",
     "a\nd\n"},
    {"PendingHalfShowsAndIsListed",
     "a\nb\nc\n",
     {{{{4, "CC"}}}},
     " 000001 a\n CC     b\n 000003 c\n",
     "Line commands pending",
     "a\nb\nc\n"},
    // Exclude and show again.
    {"ExcludeThenFirstAndLast",
     "a\nb\nc\nd\ne\nf\n",
     {{{{4, "X4"}}}, {{{4, "F"}}}, {{{5, "L"}}}},
     " 000001 a\n 000002 b\n - - -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  2 LINE(S) NOT "
     "DISPLAYED\n"
     " 000005 e\n 000006 f\n",
     "",
     "a\nb\nc\nd\ne\nf\n"},
    {"ExcludeBlockThenShowByIndentation",
     "a\n  b\n    c\n  d\ne\n",
     {{{{3, "XX"}, {7, "XX"}}}, {{{3, "S2"}}}},
     " 000001 a\n - - -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  -  3 LINE(S) NOT DISPLAYED\n"
     " 000005 e\n",
     "",
     "a\n  b\n    c\n  d\ne\n"},
    {"DeleteAnExcludedGroup",
     "a\nb\nc\nd\n",
     {{{{4, "X2"}}}, {{{4, "D"}}}},
     " 000001 a\n 000002 d\n",
     "",
     "a\nd\n"},

    // Insert and repeat.
    {"InsertTwoAfterTheLast",
     "a\nb\n",
     {{{{4, "I2"}}}},
     " 000001 a\n 000002 b\n ''''''\n ''''''\n",
     "",
     "a\nb\n"},
    // The cursor waits on the first inserted line: what is typed next
    // goes there, and Enter moves on to the next inserted line.
    {"InsertThenTypeWhereTheCursorIs",
     "a\nb\n",
     {{{{3, "I2"}}}, {{}, "new one"}, {{}, "two"}},
     " 000001 a\n 000002 new one\n 000003 two\n ''''''\n 000004 b\n",
     "",
     "a\nnew one\ntwo\nb\n"},
    {"InsertOnTheBottomIsRefused", "a\n", {{{{4, "I"}}}}, " 000001 a\n", "Wrong line type", "a\n"},
    {"RepeatAndRepeatBlock",
     "a\nb\nc\n",
     {{{{3, "R2"}, {4, "RR2"}, {5, "RR"}}}},
     " 000001 a\n 000002 a\n 000003 a\n 000004 b\n 000005 c\n 000006 b\n 000007 c\n 000008 b\n"
     " 000009 c\n",
     "",
     "a\na\na\nb\nc\nb\nc\nb\nc\n"},

    // Copy, move, overlay.
    {"CopyAfterAndBefore",
     "a\nb\nc\n",
     {{{{3, "C"}, {5, "A"}}}, {{{3, "C2"}, {7, "B"}}}},
     " 000001 a\n 000002 b\n 000003 c\n 000004 a\n 000005 a\n 000006 b\n",
     "",
     "a\nb\nc\na\na\nb\n"},
    {"CopyBlockAfterTwice",
     "a\nb\nc\n",
     {{{{3, "CC"}, {4, "CC"}, {5, "A2"}}}},
     " 000001 a\n 000002 b\n 000003 c\n 000004 a\n 000005 b\n 000006 a\n 000007 b\n",
     "",
     "a\nb\nc\na\nb\na\nb\n"},
    {"MoveAndMoveBlock",
     "a\nb\nc\nd\n",
     {{{{3, "M"}, {5, "A"}}}, {{{3, "MM"}, {4, "MM"}, {6, "B"}}}},
     " 000001 a\n 000002 b\n 000003 c\n 000004 d\n",
     "",
     "a\nb\nc\nd\n"},
    {"DestinationInsideTheMovedBlockCopies",
     "a\nb\nc\n",
     {{{{3, "MM"}, {4, "A"}, {5, "MM"}}}},
     " 000001 a\n 000002 b\n 000003 a\n 000004 b\n 000005 c\n 000006 c\n",
     "Lines copied, not moved",
     "a\nb\na\nb\nc\nc\n"},
    {"OverlayAndOverlayBlock",
     "ab  ef\n  cd\nx\n  y\nz\n",
     {{{{3, "C"}, {4, "O"}}}, {{{5, "M"}, {6, "OO"}, {7, "OO"}}}},
     " 000001 ab  ef\n 000002 abcdef\n 000003 x y\n 000004 z\n",
     "",
     "ab  ef\nabcdef\nx y\nz\n"},
    // Primary commands that take the pending source and destination: what
    // they took is not reported as still pending afterwards.
    {"CutAndPasteThroughLineCommands",
     "a\nb\nc\n",
     {{{{3, "CC"}, {4, "CC"}}, "<Home>cut"}, {{{5, "A"}}, "<Home>paste"}},
     " 000001 a\n 000002 b\n 000003 c\n 000004 a\n 000005 b\n",
     "Lines pasted",
     "a\nb\nc\na\nb\n"},
    {"ConflictingDestinations",
     "a\nb\nc\n",
     {{{{3, "C"}, {4, "A"}, {5, "B"}}}},
     " C      a\n A      b\n B      c\n",
     "Conflicting operands",
     "a\nb\nc\n"},

    // Shifts and case, single and in blocks.
    {"ColumnShifts",
     "abcdef\n    abc\nxyz\nxyz\n",
     {{{{3, ")"}, {4, "(0"}, {5, "))1"}, {6, "))"}}}},
     " 000001   abcdef\n 000002   abc\n 000003  xyz\n 000004  xyz\n",
     "",
     "  abcdef\n  abc\n xyz\n xyz\n"},
    {"ColumnShiftBlock",
     "   ab\n   cd\nef\n",
     {{{{3, "(("}, {4, "((1"}}}},
     " 000001   ab\n 000002   cd\n 000003 ef\n",
     "",
     "  ab\n  cd\nef\n"},  // the count of either
    {"DataShiftsAndBlocks",
     "    ab\nab\n  ab\n  ab\n",
     {{{{3, "<lt>"}, {4, ">3"}, {5, "<lt><lt>"}, {6, "<lt><lt>"}}}, {{{5, ">>"}, {6, ">>"}}}},
     " 000001   ab\n 000002    ab\n 000003   ab\n 000004   ab\n",
     "",
     "  ab\n   ab\n  ab\n  ab\n"},
    {"DataShiftThatCannotGoAllTheWay",
     "ab\n",
     {{{{3, "<lt>"}}}},
     " ==ERR> ab\n",
     "Shift incomplete",
     "ab\n"},
    {"CaseChangesAndABlockCompletedLater",
     "ab\ncd\nEF\nGH\nij\n",
     {{{{3, "UC"}, {4, "UCUC"}, {5, "UCUC"}, {6, "LC"}, {7, "LCLC"}}}, {{{3, "LCLC"}}}},
     " 000001 ab\n 000002 cd\n 000003 ef\n 000004 gh\n 000005 ij\n",
     "",
     "ab\ncd\nef\ngh\nij\n"},

    // Special lines: shown, made data, deleted.
    {"SpecialLines",
     "a\nb\n",
     {{{{3, "COLS"}, {4, "BOUNDS"}}}, {{{6, "TABS"}, {7, "MASK"}}}},
     " =COLS> ----+----1----+----2----+----3----+----4----+----5----+----6----+----7--\n"
     " 000001 a\n =BNDS> <\n =TABS>\n 000002 b\n =MASK>\n",
     "",
     "a\nb\n"},
    {"DeleteASpecialLine", "a\n", {{{{3, "COLS"}}}, {{{3, "D"}}}}, " 000001 a\n", "", "a\n"},

    // Labels.
    {"LabelShowsInThePrefix", "a\nb\n", {{{{4, ".here"}}}}, " 000001 a\n .HERE  b\n", "", "a\nb\n"},
    {"ReservedLabelIsRefused", "a\n", {{{{3, ".zz"}}}}, " .zz    a\n", "Invalid label", "a\n"},

    // Text flow, split and join.
    {"TextFlow",
     "one two three\nfour five\nsix\n\nnext\n",
     {{{{3, "TF12"}}}},
     " 000001 one two\n 000002 three four\n 000003 five six\n 000004\n 000005 next\n",
     "",
     "one two\nthree four\nfive six\n\nnext\n"},
    {"TextFlowColumnOutsideTheBounds",
     "words here\n",
     {{{{3, "TF9999"}}}},
     " ==ERR> words here\n",
     "Text flow error",
     "words here\n"},
    {"SplitAtTheCursorThenJoin",
     "alpha beta\n",
     {{{{3, "TS"}},
       "<Right><Right><Right><Right><Right><Right><Right><Right><Right><Right><Right>"},
      {{{3, "TJ"}}}},
     " 000001 alpha beta\n ''''''\n",
     "",
     "alpha beta\n"},
    {"SplitAtTheCursor",
     "alpha beta\n",
     {{{{3, "TS"}},
       "<Right><Right><Right><Right><Right><Right><Right><Right><Right><Right><Right>"}},
     " 000001 alpha\n ''''''\n 000002 beta\n",
     "",
     "alpha\nbeta\n"},

    // Text entry: the entry lines, then what was typed into them.
    {"TextEntry",
     "first\nlast\n",
     {Step{{{3, "TE3"}}}, Step{{},
                               "some words typed<Down><Left><Left><Left><Left><Left><Left>"
                               "<Left><Left><Left><Left><Left><Left><Left><Left><Left><Left>"
                               "and more"}},
     " 000001 first\n 000002 some words typed and more\n 000003 last\n",
     "",
     "first\nsome words typed and more\nlast\n"},

    // A line command after a colon on the command line goes to the cursor
    // line, or to the first line shown (here the top marker).
    {"OnTheCommandLine", "a\n", {{{}, "<Home>:i 2"}}, " ''''''\n ''''''\n 000001 a\n", "", "a\n"},

    // Bad input: nothing changes.
    {"UnknownCommand",
     "a\nb\n",
     {{{{3, "D"}, {4, "QQ"}}}},
     " D      a\n QQ     b\n",
     "Invalid line command",
     "a\nb\n"},
    {"CrossedBlocks",
     "a\nb\nc\nd\n",
     {{{{3, "DD"}, {4, "XX"}, {5, "DD"}, {6, "XX"}}}},
     " DD     a\n XX     b\n DD     c\n XX     d\n",
     "Conflicting operands",
     "a\nb\nc\nd\n"},
    {"FirstOnADataLine", "a\n", {{{{3, "F"}}}}, " F      a\n", "Wrong line type", "a\n"},
};

// MD and MDMD make columns lines data lines holding the ruler, as long as
// the record; the data line in the block is left alone.
TEST(LineCommandsScreenOne, MakeDataFromColumnsLines) {
  TempFolder folder;
  const std::string file = folder.Write("data.txt", "a\nb\n");
  ScreenRun run;
  run.arguments = {file};
  const ScreenRunResult result = run.Run({"", Script({{{3, "COL"}, {4, "COLS"}}}),
                                          Script({{{3, "MD"}, {5, "MDMD"}, {6, "MDD"}}}), "<F3>"});
  ASSERT_EQ(result.snapshots.size(), 3u);
  const std::string shown =
      "----+----1----+----2----+----3----+----4----+----5----+----6----+----7--";
  EXPECT_EQ(DataRows(result.snapshots[2]),
            " 000001 " + shown + "\n 000002 a\n 000003 " + shown + "\n 000004 b\n");
  std::string ruler;
  for (int tens = 1; ruler.size() < 250; ++tens) ruler += "----+----" + std::to_string(tens % 10);
  ruler.resize(250);
  std::ifstream in(file, std::ios::binary);
  std::stringstream saved;
  saved << in.rdbuf();
  EXPECT_EQ(saved.str(), ruler + "\na\n" + ruler + "\nb\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, LineCommandsScreen, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qved
