// One line's text edited between the bounds: column and data shifts, case,
// overlay; and the word wrapping of text flow and text entry.
#include "editor/line_text_edits.hh"

#include <gtest/gtest.h>

#include "editor/text_flow.hh"

namespace qved {
namespace {

TEST(LineTextEdits, ShiftsKeepTheColumnsOutsideTheBounds) {
  struct Case {
    const char* text;
    uint32_t left, right, count;
    char how;
    const char* expected;
    bool complete;
  } cases[] = {
      {"abcdef", 1, 80, 2, ')', "  abcdef", true},
      {"abcdef", 1, 80, 2, '(', "cdef", true},   // the first two are lost
      {"abcdef", 1, 4, 2, ')', "  abef", true},  // c and d pushed past the right bound
      {"abcdef", 3, 80, 1, '(', "abdef", true},
      {"abcdefgh", 3, 6, 1, ')', "ab cdegh", true},  // f lost at the bound, g and h stay
      {"abc", 1, 80, 99, ')', "", true},             // everything pushed out
      {"   abc", 1, 80, 2, '<', " abc", true},
      {"   abc", 1, 80, 5, '<', "abc", false},  // only three blanks give way
      {"abc", 1, 6, 2, '>', "  abc", true},
      {"abc", 1, 6, 5, '>', "   abc", false},           // only three columns of room
      {"ab   cdXY", 1, 7, 1, '<', "ab   cdXY", false},  // no leading blank to give way
      {"  cd  XY", 1, 6, 2, '<', "cd    XY", true},     // the columns past the bound stay put
      {"x  ab", 3, 10, 2, '>', "x    ab", true},
      {"      ", 1, 80, 2, '>', "      ", true},  // blank: nothing moves
  };
  for (const Case& c : cases) {
    bool complete = true;
    const std::string out =
        c.how == '(' || c.how == ')'
            ? ShiftColumns(c.text, Column(c.left), Column(c.right), c.count, c.how == ')')
            : ShiftData(c.text, Column(c.left), Column(c.right), c.count, c.how == '>', &complete);
    EXPECT_EQ(out, c.expected) << c.how << c.count << " on '" << c.text << "'";
    EXPECT_EQ(complete, c.complete) << c.how << c.count << " on '" << c.text << "'";
  }
}

TEST(LineTextEdits, CaseAndOverlayBetweenTheBounds) {
  EXPECT_EQ(ChangeCase("abcdef", Column(2), Column(4), true), "aBCDef");
  EXPECT_EQ(ChangeCase("ABC", Column(1), Column(80), false), "abc");
  // Source characters land only on blanks, within the bounds.
  EXPECT_EQ(OverlayLine("a  d", "xyzwvu", Column(1), Column(80)), "ayzdvu");
  EXPECT_EQ(OverlayLine("a  d", "xyzwvu", Column(2), Column(3)), "ayzd");
  EXPECT_EQ(OverlayLine("", "   x", Column(1), Column(80)), "   x");
  EXPECT_EQ(OverlayLine("abc", "", Column(1), Column(80)), "abc");
}

TEST(TextFlowWrap, ClassifiesAgainstTheColumns) {
  EXPECT_EQ(ClassifyLine("", 0, 79).kind, LineClass::kBlank);
  EXPECT_EQ(ClassifyLine("abc", 5, 79).kind, LineClass::kBlank);       // ends before the first
  EXPECT_EQ(ClassifyLine("abc     x", 3, 7).kind, LineClass::kBlank);  // only blanks inside
  EXPECT_EQ(ClassifyLine(":tag", 0, 79).kind, LineClass::kControl);
  EXPECT_EQ(ClassifyLine("\fpage", 0, 79).kind, LineClass::kControl);
  const Classified text = ClassifyLine("ab   text", 2, 79);
  EXPECT_EQ(text.kind, LineClass::kText);
  EXPECT_EQ(text.indent, 5u);
}

std::string Joined(const std::vector<FlowLine>& lines) {
  std::string out;
  for (const FlowLine& l : lines) out += l.text + (l.error ? "*" : "") + "|";
  return out;
}

TEST(TextFlowWrap, FlowsWordsWithOneBlankAndTwoAfterAPeriod) {
  EXPECT_EQ(Joined(FlowPieces({"one two.", "three four"}, 20, 0, 0)), "one two.  three four|");
  EXPECT_EQ(Joined(FlowPieces({"aaa bbb ccc ddd"}, 8, 2, 0)), "  aaa|bbb ccc|ddd|");
  // A word longer than the width is cut there and its line marked.
  EXPECT_EQ(Joined(FlowPieces({"abcdefghij xy"}, 4, 0, 0)), "abcd*|efgh*|ij|xy|");
  // Continuation lines take their own indentation.
  EXPECT_EQ(Joined(FlowPieces({"aa bb cc dd"}, 6, 0, 3)), "aa bb|   cc|   dd|");
  // A piece that fits exactly fills the line; the next one starts a new line.
  EXPECT_EQ(Joined(FlowPieces({"abcd", "ef"}, 4, 0, 0)), "abcd|ef|");
}

TEST(TextFlowWrap, WrapsTypedTextKeepingOnlyTheFirstIndentation) {
  EXPECT_EQ(Joined(WrapTyped("  aaa bbb ccc", 8)), "  aaa|bbb ccc|");
  EXPECT_EQ(Joined(WrapTyped("abcdefghij", 4)), "abcd*|efgh*|ij|");
  EXPECT_EQ(Joined(WrapTyped("ab   cd", 3)), "ab|cd|");  // a cut at blanks
}

}  // namespace
}  // namespace qved
