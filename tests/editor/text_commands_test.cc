// TF, TE, TS and TJ on an edit session: paragraphs flowed between the
// bounds, text typed into entry lines, lines split and joined.
#include <gtest/gtest.h>

#include "editor/line_command_fixture.hh"

namespace qved::testing {
namespace {

class TextCommandTest : public LineCommandTest {
 protected:
  // Types `texts` into the open entry lines, one each.
  void TypeEntry(std::initializer_list<std::string_view> texts) {
    LineHandle h = commands->text_entry_first();
    for (std::string_view t : texts) {
      ASSERT_TRUE(h && (store().Kind(h) & LINE_TEXTENTRY));
      ASSERT_TRUE(store().ReplaceText(h, t));
      h = store().NextLine(h, kMaskMainChain);
    }
  }
};

TEST_F(TextCommandTest, FlowKeepsTheFirstIndentationAndIndentsTheRestLikeTheSecondLine) {
  Load({"  The quick brown fox jumps over the lazy dog and keeps running far.",
        "   Then it rests. It sleeps.", "", "next paragraph"});
  Type(1, "TF40");
  Enter();
  EXPECT_EQ(Texts(),
            "  The quick brown fox jumps over the\n"
            "   lazy dog and keeps running far.  Then\n"
            "   it rests. It sleeps.\n"
            "\n"
            "next paragraph\n");
  EXPECT_EQ(commands->flow_lines_read(), 2u);
  EXPECT_EQ(commands->flow_lines_written(), 3u);
  EXPECT_EQ(Messages(), "");
}

TEST_F(TextCommandTest, FlowStopsAtControlBlankAndOtherIndentation) {
  for (const char* stop : {".br", ":tag", "&x", "<y", "\fpage", "", "    deeper"}) {
    SCOPED_TRACE(stop);
    TearDown();
    SetUp();
    Load({"aa", "bb", stop, "cc"});
    Type(1, "TF20");
    Enter();
    EXPECT_EQ(Texts(), "aa bb\n" + std::string(stop) + "\ncc\n");
  }
}

TEST_F(TextCommandTest, FlowWritesBackWithinTheBoundsOnly) {
  // Columns 1 to 9 and 61 on stay as they are.
  auto line = [](std::string inside) {
    inside.resize(51, ' ');
    return "123456789" + inside + "|tail";
  };
  SetBounds(10, 60);
  Load({line("one two three four five six"), line("seven eight")});
  Type(1, "TF30");
  Enter();
  EXPECT_EQ(Texts(), line("one two three four") + "\n" + line("five six seven eight") + "\n");
}

TEST_F(TextCommandTest, FlowIntoFewerLinesDeletesTheEmptiedOnes) {
  Load({"a", "b", "c", "d"});
  Type(1, "TF40");
  Enter();
  EXPECT_EQ(Texts(), "a b c d\n");
}

TEST_F(TextCommandTest, FlowErrors) {
  Load({"  text here", "", "averyveryverylongword and more"});
  // A blank line: nothing, no message.
  Type(2, "TF");
  Enter();
  EXPECT_EQ(Messages(), "");
  // A column past the right bound: 316 and the line marked.
  SetBounds(1, 30);
  Type(1, "TF40");
  Enter();
  EXPECT_EQ(Messages(), "316");
  EXPECT_TRUE(store().Kind(Line(1)) & MARK_ERROR);
  // A continuation indentation not before the column.
  Type(1, "TF2");
  Enter();
  EXPECT_EQ(Messages(), "316");
  // A word longer than the width: cut, marked, 333.
  Type(3, "TF10");
  Enter();
  EXPECT_EQ(Messages(), "333");
  EXPECT_EQ(Texts(), "  text here\n\naveryveryv\nerylongwor\nd and more\n");
  EXPECT_TRUE(store().Kind(Line(3)) & MARK_ERROR);
  EXPECT_TRUE(store().Kind(Line(4)) & MARK_ERROR);
  EXPECT_FALSE(store().Kind(Line(5)) & MARK_ERROR);
}

TEST_F(TextCommandTest, FlowWithoutANumberUsesTheWindowOrTheRightBound) {
  Load({"aaaa bbbb cccc dddd eeee ffff"});
  session->SetSessionRecordLength(80);
  view.window_width = 12;
  view.left_column = 0;
  Type(1, "TF");
  Enter();
  EXPECT_EQ(Texts(), "aaaa bbbb\ncccc dddd\neeee ffff\n");
  // Bounds that do not cover the record: the right bound.
  SetBounds(1, 20);
  Type(1, "TF");
  Enter();
  EXPECT_EQ(Texts(), "aaaa bbbb cccc dddd\neeee ffff\n");
}

TEST_F(TextCommandTest, EntryBecomesParagraphsAtTheNextEnter) {
  LoadWords("first last");
  view.window_width = 16;  // lines of 13 or fewer characters are short
  Type(1, "TE6");
  Enter();
  ASSERT_TRUE(commands->text_entry_open());
  EXPECT_EQ(view.cursor_line, commands->text_entry_first());
  EXPECT_EQ(Picture(), "first ~ ~ ~ ~ ~ ~ last");
  SetBounds(1, 12);
  TypeEntry({"  one two", "three", "", "", "four five six s", "even"});
  ASSERT_TRUE(commands->EndTextEntry());
  store().CleanupPass(0);
  EXPECT_FALSE(commands->text_entry_open());
  EXPECT_EQ(Texts(),
            "first\n"
            "  one two\n"
            "three\n"
            "\n"
            "four five\n"
            "six seven\n"
            "last\n");
}

TEST_F(TextCommandTest, EntryControlLinesStandAlone) {
  LoadWords("x");
  view.window_width = 40;
  Type(1, "TE4");
  Enter();
  TypeEntry({"some text", ".br", "more text", "averyveryverylongword"});
  SetBounds(1, 10);
  ASSERT_TRUE(commands->EndTextEntry());
  store().CleanupPass(0);
  EXPECT_EQ(Picture(), "x some text .br more text averyveryv* erylongwor* d");
  EXPECT_EQ(Messages(), "333");
}

TEST_F(TextCommandTest, EntryRefusedInHexAndOnlyOnce) {
  LoadWords("a b");
  session->profile().hex = kProfileOn;
  Type(1, "TE");
  EXPECT_FALSE(Enter());
  EXPECT_EQ(Messages(), "331");
  session->profile().hex = kProfileOff;
  commands->CancelAll();
  // Without a count: the rows from the new line to the bottom of the screen.
  view.lines_shown = 6;
  Type(1, "TE");
  Enter();
  EXPECT_EQ(Picture(), "a ~ ~ ~ ~ b");
  Type(2, "TE");
  Enter();
  EXPECT_EQ(Picture(), "a ~ ~ ~ ~ b");
  ASSERT_TRUE(commands->ExtendTextEntry(2));
  EXPECT_EQ(Picture(), "a ~ ~ ~ ~ ~ ~ b");
  ASSERT_TRUE(commands->EndTextEntry());
  store().CleanupPass(0);
  EXPECT_EQ(Picture(), "a b");
}

TEST_F(TextCommandTest, SplitAtTheCursorAndJoin) {
  Load({"  alpha beta gamma", "  next"});
  view.cursor_line = Line(1);
  view.cursor_class = kCursorData;
  view.cursor_column = Column(9);  // on "beta"
  Type(1, "TS");
  Enter();
  EXPECT_EQ(Picture(), "  alpha ?   beta gamma   next");
  EXPECT_EQ(Texts(), "  alpha\n  beta gamma\n  next\n");
  // Without the cursor on the line only input lines come.
  view.cursor_line = LineHandle();
  Type(1, "TS2");
  Enter();
  EXPECT_EQ(Picture(), "  alpha ? ? ?   beta gamma   next");
  store().CleanupPass(kResetSpecial);
  Type(1, "TJ");
  Enter();
  EXPECT_EQ(Texts(), "  alpha beta gamma\n  next\n");
  // A join longer than the record does nothing.
  session->SetSessionRecordLength(20);
  Type(1, "TJ");
  Enter();
  EXPECT_EQ(Texts(), "  alpha beta gamma\n  next\n");
}

}  // namespace
}  // namespace qved::testing
