// DELETE over ranges and exclusion status, and SORT with its operand rules,
// orders, stability, short lines and the write-back within the bounds.
#include <gtest/gtest.h>

#include "editor/delete_command.hh"
#include "editor/search_test_support.hh"
#include "editor/sort_command.hh"

namespace qved::testing {
namespace {

// Runs DELETE and SORT against the store and environment of SearchTest. Data shows each line's
// text with excluded lines in brackets.
class DeleteSortTest : public SearchTest {
 protected:
  // The words vector must outlive the views built from it. CleanupPass(0) runs afterwards so
  // deleted lines leave the store before Data or Picture reads it.
  DeleteOutcome Delete(std::string_view operands, bool in_macro = false) {
    const std::vector<std::string> words = SplitOperands(operands);
    const std::vector<std::string_view> views(words.begin(), words.end());
    DeleteOutcome out = DeleteLines(store, views, in_macro, environment);
    store.CleanupPass(0);
    return out;
  }
  // Unlike Delete, this runs no cleanup pass, since sorting removes no line.
  SortOutcome Sort(std::string_view operands) {
    const std::vector<std::string> words = SplitOperands(operands);
    const std::vector<std::string_view> views(words.begin(), words.end());
    return SortLines(store, sort_settings, views, environment);
  }
  // Five lines, the second and fourth excluded, .A on the second, .B on
  // the fourth.
  void FiveLines() {
    // The handles are kept in order so lines can be excluded and labelled by position.
    lines = Load({"l1", "l2", "l3", "l4", "l5"});
    ASSERT_TRUE(store.ExcludeLine(lines[1]));
    ASSERT_TRUE(store.ExcludeLine(lines[3]));
    environment.labels[".A"] = lines[1];
    environment.labels[".B"] = lines[3];
  }
  std::vector<LineHandle> lines;
  SortSettings sort_settings;
};

TEST_F(DeleteSortTest, DeleteOperandsOutsideAMacro) {
  struct Case {
    const char* operands;
    uint16_t message;
    const char* data;
  };
  const Case cases[] = {
      {"ALL X", 231, "l1|l3|l5"},
      {"x all", 231, "l1|l3|l5"},
      {"ALL NX", 231, "[l2]|[l4]"},
      {"X", 204, nullptr},
      {"ALL", 204, nullptr},
      {".A .B", 204, nullptr},
      {"NX .A .B", 231, "l1|[l2]|[l4]|l5"},
      {"X .B .A", 231, "l1|l3|l5"},
      {"ALL .A .B", 231, "l1|l5"},
      {"ALL NX .A .B", 205, nullptr},
      {"ALL ALL X", 205, nullptr},
      {"X NX ALL", 205, nullptr},
      {"ALL X .A", 204, nullptr},
      {"ALL X 3", 211, nullptr},
      {"ALL X junk", 211, nullptr},
      {"ALL .A .Q", 212, nullptr},
  };
  // The store is reopened for each case so every case starts from the same five lines.
  for (const Case& c : cases) {
    store.Close();
    ASSERT_TRUE(store.Open());
    FiveLines();
    const DeleteOutcome out = Delete(c.operands);
    EXPECT_EQ(out.message, c.message) << c.operands;
    EXPECT_EQ(Data(), c.data != nullptr ? c.data : "l1|[l2]|l3|[l4]|l5") << c.operands;
  }
}

TEST_F(DeleteSortTest, DeleteOperandsInsideAMacro) {
  struct Case {
    const char* operands;
    uint16_t message;
    const char* data;
  };
  const Case cases[] = {
      {".A .B", 231, "l1|l5"},
      {".A", 231, "l1|l3|[l4]|l5"},
      {"3", 231, "l1|[l2]|[l4]|l5"},
      {"2 4", 231, "l1|l5"},
      {"ALL NX .A .B", 231, "l1|[l2]|[l4]|l5"},
      {"X ALL", 231, "l1|l3|l5"},
      {"X", 204, nullptr},
      {"ALL", 204, nullptr},
      {"NX 1", 231, "[l2]|l3|[l4]|l5"},
  };
  for (const Case& c : cases) {
    store.Close();
    ASSERT_TRUE(store.Open());
    FiveLines();
    const DeleteOutcome out = Delete(c.operands, true);
    EXPECT_EQ(out.message, c.message) << c.operands;
    EXPECT_EQ(Data(), c.data != nullptr ? c.data : "l1|[l2]|l3|[l4]|l5") << c.operands;
  }
}

TEST_F(DeleteSortTest, DeleteCountsAndNothingToDelete) {
  FiveLines();
  DeleteOutcome out = Delete("ALL X");
  // zmsg01 carries the count as text, here the two excluded lines. Repeating the delete finds
  // nothing and gives 232, yet inside a macro the same empty delete still counts as carried out.
  EXPECT_EQ(out.zmsg01, "2");
  EXPECT_TRUE(out.carried_out);
  out = Delete("ALL X");
  EXPECT_EQ(out.message, 232);
  EXPECT_FALSE(out.carried_out);
  EXPECT_TRUE(Delete("ALL X", true).carried_out);
  EXPECT_EQ(Picture(), "T l1 l3 l5 B");
}

TEST_F(DeleteSortTest, DeleteTakesSpecialLinesButNotTheMarkers) {
  auto data = Load({"a", "b"});
  // The special line counts among the ALL NX deletions: a, the note and b make 3. The T and B
  // markers stay.
  const LineHandle note = store.AllocLine(LINE_SPECIAL, 11);
  ASSERT_TRUE(store.InsertAfter(note, data[0]));
  EXPECT_EQ(Delete("ALL NX").deleted, 3u);
  EXPECT_EQ(Picture(), "T B");
}

TEST_F(DeleteSortTest, SortOperandRules) {
  // With the right bound at 80, column 81 is out of range.
  sort_settings.right_bound = Column(80);
  sort_settings.record_length = 80;
  struct Case {
    const char* operands;
    uint16_t message;
  };
  const Case cases[] = {
      {"", 0},
      {"D", 0},
      {"10", 0},
      {"10 D", 0},
      {"1 5 D 6 10 A", 0},
      {"A 1 5 D 6 10", 0},
      {"1 5 A 6 10 D", 0},
      {"1 5 6 10 A", 211},
      {"1 5 A 6 10", 319},
      {"1 5 3 8", 319},
      {"1 5 5 8", 319},
      {"5 1", 319},
      {"1 81", 319},
      {"0 5", 319},
      {"1 5 6", 319},
      {"X NX", 211},
      {"NX .A", 318},
      {"A D", 211},
      {"1 2 3 4 5 6 7 8 9 10 11 12", 211},
      {"A 1 2 A 3 4 A 5 6 A 7 8 A 9 10 A", 211},
      {"B", 211},
      {".A .B .C", 211},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> words = SplitOperands(c.operands);
    const std::vector<std::string_view> views(words.begin(), words.end());
    SortRequest r;
    EXPECT_EQ(ParseSortOperands(views, Column(1), Column(80), &r), c.message) << c.operands;
  }
  SortRequest r;
  // A single column opens a key that runs to the right bound, here columns 10 to 80.
  const std::vector<std::string_view> ten = {"10"};
  ASSERT_EQ(ParseSortOperands(ten, Column(1), Column(80), &r), 0);
  EXPECT_EQ(r.keys[0].start, Column(10));
  EXPECT_EQ(r.keys[0].end, Column(80));
}

TEST_F(DeleteSortTest, SortOrders) {
  struct Case {
    const char* operands;
    const char* data;
  };
  // The input is b 1|a 3|c 1|b|a 2. For "3", the line "b" has no column 3, so its empty key comes
  // first. "b 1" and "c 1" tie on "1" and keep their input order, ahead of "2" and then "3".
  const Case cases[] = {
      {"", "a 2|a 3|b|b 1|c 1"},
      {"D", "c 1|b 1|b|a 3|a 2"},
      {"3", "b|b 1|c 1|a 2|a 3"},
      {"3 D", "a 3|a 2|b 1|c 1|b"},
      {"1 1 D 3 3 A", "c 1|b|b 1|a 2|a 3"},
      {"1 1 D 3 3 D", "c 1|b 1|b|a 3|a 2"},
  };
  for (const Case& c : cases) {
    store.Close();
    ASSERT_TRUE(store.Open());
    Load({"b 1", "a 3", "c 1", "b", "a 2"});
    const SortOutcome out = Sort(c.operands);
    EXPECT_EQ(out.message, 0) << c.operands;
    EXPECT_EQ(Data(), c.data) << c.operands;
  }
}

TEST_F(DeleteSortTest, SortIsStableInBothDirections) {
  // Equal keys keep their input order in both directions: descending puts k before j, but "k one"
  // stays ahead of "k three".
  Load({"k one", "j two", "k three", "j four"});
  ASSERT_EQ(Sort("1 1").message, 0);
  EXPECT_EQ(Data(), "j two|j four|k one|k three");
  ASSERT_EQ(Sort("1 1 D").message, 0);
  EXPECT_EQ(Data(), "k one|k three|j two|j four");
}

TEST_F(DeleteSortTest, AShortLineSortsBeforeBlanks) {
  // On columns 3 to 4, "ab" has no key at all and sorts ahead of the two blanks of "ab  x".
  Load({"ab  x", "ab", "ab x"});
  ASSERT_EQ(Sort("3 4").message, 0);
  EXPECT_EQ(Data(), "ab|ab  x|ab x");
}

TEST_F(DeleteSortTest, OnlyTheColumnsBetweenTheBoundsMove) {
  // Only columns 4 to 6 are sorted and written back. The keys are ccc, aaa, bbb and an empty key
  // for "44". Ascending, the empty key goes to the first line ("111   999" keeps its 999), and ccc
  // goes to "44", which is padded with a blank to reach column 4.
  sort_settings.left_bound = Column(4);
  sort_settings.right_bound = Column(6);
  sort_settings.record_length = 80;
  Load({"111ccc999", "222aaa888", "333bbb", "44"});
  ASSERT_EQ(Sort("").message, 0);
  EXPECT_EQ(Data(), "111   999|222aaa888|333bbb|44 ccc");
}

TEST_F(DeleteSortTest, SortSelectionAndRange) {
  FiveLines();
  store.ReplaceText(lines[0], "e");
  store.ReplaceText(lines[2], "c");
  store.ReplaceText(lines[4], "a");
  ASSERT_EQ(Sort("NX").message, 0);
  EXPECT_EQ(Data(), "a|[l2]|c|[l4]|e");
  ASSERT_EQ(Sort("X D").message, 0);
  EXPECT_EQ(Data(), "a|[l4]|c|[l2]|e");
  ASSERT_EQ(Sort("D .B .A").message, 0);
  EXPECT_EQ(Data(), "a|[l4]|l2|[c]|e");
  EXPECT_EQ(Sort("D .B .Q").message, 212);
  store.Close();
  ASSERT_TRUE(store.Open());
  Load({"a"});
  // A lone line that is not excluded leaves nothing for X to select.
  EXPECT_EQ(Sort("X").message, 320);
}

TEST_F(DeleteSortTest, LinesKeepTheirLabelsAndMarks) {
  auto data = Load({"b", "a"});
  store.SetMarks(data[0], MARK_CHANGED, 0);
  ASSERT_EQ(Sort("").message, 0);
  // The changed mark stays on the first line, which now holds "a".
  EXPECT_EQ(Data(), "a*|b");
}

}  // namespace
}  // namespace qved::testing
