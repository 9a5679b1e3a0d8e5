// The line commands of an edit session: commands typed on lines, Enter, and
// the file after, as pictures (line_command_fixture.hh). Lines are named by
// data line number at the time of typing; 0 is the top marker, -1 the
// bottom marker, and 1000 + n the main-chain record right after data line n
// (an excluded group, a special or input line).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "editor/line_command_fixture.hh"

namespace qved::testing {
namespace {

using Typed = std::vector<std::pair<int, const char*>>;

struct Case {
  const char* name;
  const char* file;          // one line per word
  std::vector<Typed> steps;  // one interaction each
  const char* picture;       // after the last step
  const char* messages;      // of the last step
};

class LineCommandCases : public LineCommandTest, public ::testing::WithParamInterface<Case> {
 protected:
  LineHandle Target(int n) {
    if (n >= 1000) return store().NextLine(Line(n - 1000), kMaskMainChain);
    return Line(n);
  }
};

TEST_P(LineCommandCases, FileAfterEnter) {
  const Case& c = GetParam();
  LoadWords(c.file);
  for (const Typed& step : c.steps) {
    for (const auto& [line, text] : step) Type(Target(line), text);
    Enter();
  }
  EXPECT_EQ(Picture(), c.picture);
  EXPECT_EQ(Messages(), c.messages);
}

const Case kCases[] = {
    // Delete and exclude.
    {"DeleteOne", "a b c d e", {{{2, "D"}}}, "a c d e", ""},
    {"DeleteThree", "a b c d e", {{{2, "D3"}}}, "a e", ""},
    {"DeleteStopsAtTheBottom", "a b c d", {{{3, "D99"}}}, "a b", ""},
    {"DeleteNumberFirst", "a b c d e", {{{2, "2D"}}}, "a d e", ""},
    {"SingleDeleteRunsBeforeTheBlock",
     "a b c d e f g h",
     {{{3, "DD"}, {5, "D"}, {7, "DD"}}},
     "a b h",
     ""},
    {"ThirdBlockHalfStaysPending",
     "a b c d e f g h",
     {{{2, "DD"}, {4, "DD"}, {6, "DD"}}},
     "a e f g h",
     "183:DD"},
    {"PendingHalfCompletedLater", "a b c d e f", {{{2, "DD"}}, {{4, "DD"}}}, "a e f", ""},
    {"DeleteAGroupDeletesItsLines", "a b c d e", {{{2, "X3"}}, {{1001, "D"}}}, "a e", ""},
    {"ExcludeThree", "a b c d e", {{{2, "X3"}}}, "a [b c d] e", ""},
    {"ExcludeBlock", "a b c d e", {{{2, "XX"}, {4, "XX"}}}, "a [b c d] e", ""},
    {"ExcludeCountsGroupsAndStopsAtTheBottom",
     "a b c d e",
     {{{2, "X"}}, {{1, "X3"}}, {{5, "X9"}}},
     "[a b c] d [e]",
     ""},
    {"ExcludeCancelsTheCommandsOnItsLines",
     "a b c d e",
     {{{2, "X3"}, {3, "I"}}},
     "a [b c d] e",
     ""},
    {"FirstAndLastOfAGroup",
     "a b c d e f",
     {{{1, "X9"}}, {{1000, "F2"}}, {{1002, "L"}}},
     "a b [c d e] f",
     ""},
    {"FirstMoreThanTheGroupHas", "a b c d", {{{2, "X2"}}, {{1001, "F9"}}}, "a b c d", ""},

    // Insert, repeat and special lines.
    {"InsertTwoAfterTheLastLine", "a b", {{{2, "I2"}}}, "a b ? ?", ""},
    {"InsertAfterTheTop", "a b", {{{0, "I"}}}, "? a b", ""},
    {"InsertAfterAGroup", "a b c", {{{2, "X"}}, {{1001, "I"}}}, "a [b] ? c", ""},
    {"InsertOnTheBottomIsRefused", "a b", {{{-1, "I"}, {1, "D"}}}, "a b", "160"},
    {"RepeatTwice", "a b", {{{1, "R2"}}}, "a a a b", ""},
    {"RepeatBlockTwice", "a b c", {{{1, "RR2"}, {2, "RR"}}}, "a b a b a b c", ""},
    {"RepeatAGroupShowsTheCopies", "a b c", {{{2, "X2"}}, {{1001, "R"}}}, "a [b c] b c", ""},
    {"ColsBoundsMaskTabs",
     "a b c",
     {{{1, "COLS"}, {2, "BNDS"}, {3, "TAB"}, {-1, "MASK"}}},
     "!COLS a !BNDS b !TABS c !MASK",
     ""},
    {"BouIsNoAlias", "a b", {{{1, "BOU"}}}, "a b", "192"},
    {"ColsOnTheTopIsRefused", "a b", {{{0, "COLS"}}}, "a b", "160"},

    // Copy, move and overlay.
    {"CopyAfter", "a b c d", {{{1, "C"}, {3, "A"}}}, "a b c a d", ""},
    {"CopyTwoBefore", "a b c d", {{{1, "C2"}, {4, "B"}}}, "a b c a b d", ""},
    {"CopyBlockAfterTwice", "a b c d", {{{1, "CC"}, {2, "CC"}, {4, "A2"}}}, "a b c d a b a b", ""},
    {"CopyBeforeTheBottom", "a b", {{{1, "C"}, {-1, "B"}}}, "a b a", ""},
    {"CopyAfterTheTop", "a b", {{{2, "C"}, {0, "A"}}}, "b a b", ""},
    {"MoveAfter", "a b c d", {{{1, "M"}, {3, "A"}}}, "b c a d", ""},
    {"MoveBlockBefore", "a b c d", {{{1, "MM"}, {2, "MM"}, {4, "B"}}}, "c a b d", ""},
    {"MoveOntoItselfCopies", "a b c d", {{{1, "M2"}, {2, "A"}}}, "a b a b c d", "191"},
    {"MoveGroupAfter", "a b c d e", {{{2, "X2"}}, {{1001, "M"}, {4, "A"}}}, "a d b c e", ""},
    {"TwoDestinationsConflict",
     "a b c d",
     {{{1, "C"}, {2, "A"}, {3, "B"}}},
     "a b c d",
     "205 183:C,A,B"},
    {"TwoSourcesConflict", "a b c d", {{{1, "C"}, {2, "M"}, {3, "A"}}}, "a b c d", "205 183:C,M,A"},
    {"CopyBlockWithoutDestinationWaits",
     "a b c d",
     {{{1, "CC"}, {2, "CC"}}},
     "a b c d",
     "183:CC,CC"},
    {"CopyBlockCompletedLater", "a b c d", {{{1, "CC"}, {2, "CC"}}, {{4, "A"}}}, "a b c d a b", ""},
    {"DestinationAloneWaits", "a b", {{{1, "A"}}}, "a b", "183:A"},
    {"DeletedLineCancelsItsCommand",
     "a b c d e f",
     {{{3, "CC"}, {5, "CC"}}, {{2, "D2"}}},
     "a d e f",
     "183:CC"},

    // Checks before anything runs.
    {"UnknownNameChangesNothing", "a b c", {{{1, "D"}, {2, "QQ"}}}, "a b c", "192"},
    {"JunkAfterANumber", "a b c", {{{1, "D2X"}}}, "a b c", "192"},
    {"WrongLineChangesNothing", "a b c", {{{1, "D"}, {2, "F"}}}, "a b c", "160"},
    {"CrossedBlocksChangeNothing",
     "a b c d e f",
     {{{2, "DD"}, {3, "XX"}, {4, "DD"}, {5, "XX"}}},
     "a b c d e f",
     "205"},
    {"NestedBlocksRun", "a b c d e f", {{{2, "DD"}, {3, "XX"}, {4, "XX"}, {5, "DD"}}}, "a f", ""},
    {"ReservedLabel", "a b", {{{1, ".ZAP"}}}, "a b", "158"},
    {"PeriodAloneIsNoLabel", "a b", {{{1, "."}}}, "a b", "158"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LineCommandCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Single behaviours ---------------------------------------------------------

TEST_F(LineCommandTest, ShowsMembersByIndentation) {
  Load({"x", "  y", "    z", "  w", "v", "   "});
  Type(1, "X6");
  Enter();
  Type(After(0, LINE_GROUP), "S3");
  Enter();
  // x and v (indented 0), then the first of the level-2 lines; never the blank one.
  std::string shown;
  for (LineHandle h = store().NextLine(Line(0), LINE_DATA); h; h = store().NextLine(h, LINE_DATA))
    shown += "|" + std::string(store().Text(h).view());
  EXPECT_EQ(shown, "|x|  y|v");
  EXPECT_EQ(store().DataLineCount(), 6u);
}

TEST_F(LineCommandTest, ShiftsAndCaseBetweenTheBounds) {
  Load({"abc", "    abc", "abc", "abcdef", "ab cd", "ef gh", "ij"});
  Type(1, ")");
  Type(2, "(0");
  Type(3, "<");
  Enter();
  EXPECT_EQ(Texts(), "  abc\n  abc\nabc\nabcdef\nab cd\nef gh\nij\n");
  EXPECT_EQ(Messages(), "193");
  EXPECT_TRUE(store().Kind(Line(3)) & MARK_ERROR);

  SetBounds(2, 4);
  Type(4, "UC");
  Type(5, "UCUC");
  Type(6, "UCUC");
  Type(7, "))1");
  Enter();
  EXPECT_EQ(Texts(), "  abc\n  abc\nabc\naBCDef\naB Cd\neF Gh\nij\n");
  EXPECT_EQ(Messages(), "183:))1");
}

TEST_F(LineCommandTest, OverlayPutsSourceCharactersOnBlanks) {
  Load({"ab  ef", "  cd", "x", "  y  ", "z"});
  Type(1, "C");
  Type(2, "O");
  Enter();
  EXPECT_EQ(Texts(), "ab  ef\nabcdef\nx\n  y  \nz\n");
  // The source is used again when the destination block is longer; a move
  // deletes it afterwards.
  Type(3, "M");
  Type(4, "OO");
  Type(5, "OO");
  Enter();
  EXPECT_EQ(Texts(), "ab  ef\nabcdef\nx y\nz\n");
}

TEST_F(LineCommandTest, MakeDataGivesSpecialLinesTextsOfTheirOwn) {
  Load({"a", "b"});
  session->SetSessionRecordLength(12);
  Type(1, "COLS");
  Enter();
  Type(After(0, LINE_SPECIAL), "MD");
  Enter();
  EXPECT_EQ(Picture(), "----+----1-- a b");
  EXPECT_EQ(store().DataLineCount(), 3u);
}

TEST_F(LineCommandTest, LabelsMoveAndReplace) {
  LoadWords("a b c d e f g h i");
  Type(5, ".a");
  Enter();
  Type(9, ".A");
  Enter();
  LabelRequest request;
  request.name = ".A";
  ASSERT_EQ(session->labels().FindLabel(request), kLabelOk);
  EXPECT_EQ(request.line, Line(9));
  EXPECT_FALSE(store().Kind(Line(5)) & MARK_LABEL);
  Type(9, ".B");
  Enter();
  CvsBuffer<kLabelKeyLength> key;
  ASSERT_EQ(session->labels().LabelOfLine(Line(9), 0, key.get()), kLabelOk);
  EXPECT_EQ(key->view(), ".B       ");
  // Six letters after the period are too many for the user's labels.
  Type(1, ".ABCDE");
  Type(2, ".ABCDEF");
  EXPECT_FALSE(Enter());
  EXPECT_EQ(Messages(), "192");
}

TEST_F(LineCommandTest, PendingTextShowsUntilFinishedAndAnEmptyFieldCancels) {
  LoadWords("a b c");
  Type(1, "CC");
  Enter();
  std::string text;
  ASSERT_TRUE(commands->PendingText(Line(1), &text));
  EXPECT_EQ(text, "CC");
  EXPECT_TRUE(store().Kind(Line(1)) & MARK_PENDING);
  // Typed over its own text, the command takes a number; erased, it goes.
  EXPECT_TRUE(commands->ParsePrefixField(Line(2), "D", "000002"));
  EXPECT_TRUE(commands->ParsePrefixField(Line(2), "D3", "D"));
  ASSERT_TRUE(commands->PendingText(Line(2), &text));
  EXPECT_EQ(text, "D3");
  EXPECT_FALSE(commands->ParsePrefixField(Line(1), "      ", "CC"));
  EXPECT_FALSE(commands->PendingText(Line(1), &text));
  EXPECT_FALSE(store().Kind(Line(1)) & MARK_PENDING);
  commands->CancelAll();
  EXPECT_EQ(commands->pending().size(), 0u);
}

TEST_F(LineCommandTest, TheTableHoldsNinetyNine) {
  std::string words;
  for (int i = 0; i < 120; ++i) words += (i ? " l" : "l") + std::to_string(i);
  LoadWords(words);
  for (int i = 1; i <= 100; ++i) Type(i, "CC");
  EXPECT_EQ(commands->pending().size(), 99u);
  std::string text;
  EXPECT_FALSE(commands->PendingText(Line(100), &text));
}

TEST_F(LineCommandTest, ErrorLineTakesTheCursor) {
  LoadWords("a b c");
  Type(2, "Q");
  EXPECT_FALSE(Enter());
  EXPECT_EQ(view.cursor_line, Line(2));
  EXPECT_EQ(view.request, CursorRequest::kPlace);
  // The entry stays for the user to correct.
  std::string text;
  EXPECT_TRUE(commands->PendingText(Line(2), &text));
}

// What the transfer commands (CUT, CREATE, PASTE, ...) see after a pass:
// the waiting copy and move entries by their lines, and nothing once the
// entries went or were finished.
TEST_F(LineCommandTest, TransferSlotsNameTheWaitingEntries) {
  LoadWords("a b c d e f");
  Type(2, "MM");
  Type(4, "MM");
  Enter();
  PendingSource source = commands->TransferSource();
  EXPECT_EQ(source.slot, kSourceMm);
  EXPECT_EQ(source.first, Line(2));
  EXPECT_EQ(source.second, Line(4));
  EXPECT_EQ(commands->TransferDestination().slot, kDestinationNone);
  commands->FinishTransfer();
  EXPECT_EQ(commands->TransferSource().slot, kSourceNone);
  EXPECT_EQ(commands->pending().size(), 0u);
  EXPECT_FALSE(store().Kind(Line(2)) & MARK_PENDING);

  Type(3, "C2");
  Enter();
  source = commands->TransferSource();
  EXPECT_EQ(source.slot, kSourceC);
  EXPECT_EQ(source.count, 2u);
  // The marked line deleted: the slot no longer names a line.
  ASSERT_TRUE(store().DeleteLine(Line(3)));
  EXPECT_EQ(commands->TransferSource().slot, kSourceNone);

  Type(1, "B3");
  Enter();
  const PendingDestination destination = commands->TransferDestination();
  EXPECT_EQ(destination.slot, kDestinationB);
  EXPECT_EQ(destination.line, Line(1));
  EXPECT_EQ(destination.count, 3u);
  Type(2, "A");
  Enter();
  EXPECT_EQ(commands->TransferDestination().slot, kDestinationConflict);
}

// No line keeps MARK_PENDING without a pending command, and no command is
// left on a record that went away.
TEST_F(LineCommandTest, CommandsGoWithTheirLinesAndGroups) {
  LoadWords("a b c d e");
  Type(2, "CC");
  Type(3, "MASK");
  Type(1, "X3");
  Enter();
  EXPECT_EQ(Picture(), "[a b c] d e");
  for (LineHandle h = Line(0); h; h = store().NextLine(h, kMaskAny))
    EXPECT_FALSE(store().Kind(h) & MARK_PENDING) << Label(h);
  // A command on a group whose record goes (RESET EXCLUDED) goes with it.
  Type(After(0, LINE_GROUP), "D");
  store().CleanupPass(kResetExcluded);
  for (size_t i = 0; i < commands->pending().size(); ++i)
    EXPECT_TRUE(commands->pending()[i].finished());
  EXPECT_TRUE(Enter());
  EXPECT_EQ(Picture(), "a b c d e");
  EXPECT_EQ(Messages(), "");
}

}  // namespace
}  // namespace qved::testing
